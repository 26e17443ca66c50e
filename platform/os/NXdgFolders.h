#pragma once
// The current user's standard folders by the XDG conventions: base folders from
// the environment, user folders from $XDG_CONFIG_HOME/user-dirs.dirs. Every
// folder given is an absolute path without a trailing '/' (the root keeps its
// one '/'), or empty when it cannot be found. Environment values that are not
// absolute paths count as unset.

#include "text/strings/NString.h"

enum class NXdgFolder : int32_t {
  kHome,         // $HOME, else the home folder of the password database
  kDataHome,     // $XDG_DATA_HOME, else ~/.local/share
  kFirstDataDir, // the first absolute entry of $XDG_DATA_DIRS, else /usr/local/share
  kDocuments,    // XDG_DOCUMENTS_DIR, else ~/Documents
  kDesktop,      // XDG_DESKTOP_DIR, else ~/Desktop
  kMusic,        // XDG_MUSIC_DIR, else ~/Music
  kVideos,       // XDG_VIDEOS_DIR, else ~/Videos
  kPictures,     // XDG_PICTURES_DIR, else ~/Pictures
  kFonts,        // ~/.local/share/fonts
  kTemp,         // $TMPDIR, else /tmp
};

// Looks the folder up afresh on every call. The user-dirs.dirs file is never
// run: only its KEY="value" lines are read, with a leading $HOME replaced by
// the home folder. Any thread, as long as nobody changes the environment.
NString GetXdgFolder(NXdgFolder folder);
