#pragma once
// The framework's one exception type: thrown by value, caught by reference.

#include <cstdint>

#include "text/strings/NString.h"

class NFormat;

// Failure classes carried in NException::GetCode.
enum NExceptionCode : int32_t {
  kNExceptionGeneral = 0,
  kNExceptionNotImplemented = 1, // a stream service the stream does not offer
  kNExceptionInvalidArgument = 2,
  kNExceptionData = 256, // stream, file or data error
  kNExceptionOpen = 257, // open or start-up failure
  kNExceptionNotInitialized = 258,
  kNExceptionNetwork = 512,
  kNExceptionHttpReply = 513,
  kNExceptionGdi = 768,
};

class NException {
public:
  NException(const NString& context, const NString& message, int32_t code)
      : mContext(context), mMessage(message), mCode(code) {}
  NException(const NException&) = default;
  NException& operator=(const NException&) = default;
  virtual ~NException();

  // Raises a fixed sentence the way every framework raise site does: with an
  // empty context.
  [[noreturn]] static void Raise(const NString& message, int32_t code = kNExceptionGeneral);
  // The exception for a sentence with placeholders, its message the text of a
  // format whose arguments have all been supplied:
  //   throw NException::NExceptionFormatted(NString(), NFormat("...{0}").Arg(name), 0);
  static NException NExceptionFormatted(const NString& context, const NFormat& format,
                                        int32_t code);

  const NString& GetContext() const { return mContext; }
  const NString& GetMessage() const { return mMessage; }
  int32_t GetCode() const { return mCode; }

private:
  // Declared in this order so that destruction releases the message first.
  NString mContext;
  NString mMessage;
  int32_t mCode;
};
