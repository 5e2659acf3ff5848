#pragma once
// The registry as the library uses it: the current user's keys with named text values,
// kept as a per-user settings store. The store is one file, by default
// $XDG_CONFIG_HOME/korva/registry.conf (else ~/.config/korva/registry.conf); the setting
// KORVA_REGISTRY_FOLDER names another folder for it. Keys are kept as their paths
// ("\Software\Maker\Key"), compared without letter case as the registry does.
// Every write replaces the file atomically (a new file, then a rename) and leaves it
// readable by its owner only. A missing or unreadable store reads as empty; a store that
// cannot be read is never replaced.
#include <cstdint>
#include <string>

#include "platform/core/sysutils.h"

inline constexpr const char* kSettingRegistryFolder = "KORVA_REGISTRY_FOLDER";

using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

KORVA_EXCEPTION(ERegistryException, Exception);

// The store's file: KORVA_REGISTRY_FOLDER/registry.conf, else the user's configuration
// folder's korva/registry.conf; "" when no folder is known.
std::string RegistryFilePath();

class TRegistry {
 public:
  TRegistry() = default;
  ~TRegistry() { CloseKey(); }
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // Only the current user's keys are kept; opening under another root fails.
  HKEY RootKey = HKEY_CURRENT_USER;

  // Opens a key by its path (relative keys are taken from the root); CanCreate makes it
  // when missing. False when the key is missing and may not be made, or the store cannot
  // be read or written.
  bool OpenKey(const std::string& Key, bool CanCreate);
  void CloseKey();
  bool KeyExists(const std::string& Key);
  bool ValueExists(const std::string& Name);
  // The value, or "" when the open key lacks it; no key open raises ERegistryException.
  std::string ReadString(const std::string& Name);
  // Writes the value at once; no key open or a store that cannot be written raises
  // ERegistryException.
  void WriteString(const std::string& Name, const std::string& Value);
  const std::string& CurrentPath() const { return currentPath_; }

 private:
  bool open_ = false;
  std::string currentPath_;
};
