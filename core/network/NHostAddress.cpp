#include "core/network/NHostAddress.h"

#include <cstring>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "platform/os/NPosixSocket.h"
#include "text/format/NFormat.h"

NString FormatIPv4Address(uint32_t address) {
  uint8_t octets[4];
  std::memcpy(octets, &address, sizeof octets);
  return NFormat("{0}.{1}.{2}.{3}")
      .ArgInt(octets[0])
      .ArgInt(octets[1])
      .ArgInt(octets[2])
      .ArgInt(octets[3])
      .GetText();
}

bool ParseIPv4Address(const NString& text, uint32_t& address) {
  const NBuffer bytes = text.ToAnsi(true);
  const char* ansi = reinterpret_cast<const char*>(bytes.GetData());
  // A zero unit inside the text would hide what follows it from the parser.
  if (std::strlen(ansi) + 1 != static_cast<size_t>(bytes.GetSize())) return false;
  return NPosixSocket::ParseDotted(ansi, address);
}

NString GetLocalHostName() {
  NString name;
  if (!NPosixSocket::GetHostName(name))
    NException::Raise("Could not resolve host network name.", kNExceptionNetwork);
  return name;
}

void NHostAddress::ResolveName(const NString& hostName) {
  NString official;
  uint32_t found = 0;
  if (!NPosixSocket::Resolve(hostName, found, official))
    throw NException::NExceptionFormatted(
        NString(), NFormat("Could not resolve network name \"{0}\".").Arg(hostName),
        kNExceptionNetwork);
  address = found;
  name = official;
  valid = 1;
}

void NHostAddress::SetAddress(uint32_t ipv4) {
  address = ipv4;
  valid = 1;
  name = NPosixSocket::ReverseLookup(ipv4);
}
