#pragma once
// A plug-in type's permissions to sleep on silence
// (NAudioPlugin::SleepPermissions).

struct NPluginSleepPermissions {
  bool allowed = true;
  bool allowedAsChild = false; // also while it has a parent
};
