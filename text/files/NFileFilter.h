#pragma once
// File-type filters: the extensions a listing, a file dialog or the file
// selection window accepts, and the system's file kinds (audio, image, text,
// neural amplifier models).

#include <cstdint>

#include "core/containers/NArray.h"
#include "core/containers/NStringArray.h"
#include "text/strings/NString.h"

// One file type.
class NFileFilter {
public:
  // extensions: names without dots, separated by ';' ("wav;aif"). An empty
  // text gives a filter without extensions, which accepts every file.
  NFileFilter(const NString& description, const NString& extensions);

  NString description;     // shown in file dialogs and filter menus
  NStringArray extensions; // sorted without case, for binary search
};

// An owned list of filters; a path passes when any filter accepts it.
class NFileFilterList {
public:
  NFileFilterList() = default;
  NFileFilterList(const NFileFilterList&) = delete;
  NFileFilterList& operator=(const NFileFilterList&) = delete;

  // A name or a full path, judged by its extension without case; an empty list
  // accepts nothing. Never raises.
  virtual bool Accepts(const NString& path) const;
  virtual ~NFileFilterList() { Clear(false, true); }

  void Add(const NString& description, const NString& extensions);
  // Deletes every filter unless keepFilters (the caller owns them then); frees
  // the storage when freeStorage is set.
  void Clear(bool keepFilters, bool freeStorage);

  int32_t Count() const { return mFilters.Count(); }
  const NFileFilter& operator[](int32_t index) const { return *mFilters[index]; }

  // The system's file kinds, one filter each, built on first use and only read
  // afterwards.
  static const NFileFilterList& AudioFiles();
  static const NFileFilterList& ImageFiles();
  static const NFileFilterList& TextFiles();
  static const NFileFilterList& NeuralAmpFiles();

private:
  NArray<NFileFilter*> mFilters;
};
