#pragma once
// The library's settings: secrets and connection values that never live in code.
// Each is read from the environment first, then from the settings file (see docs/settings.md).
#include <string>

// Setting names (also the environment variables' names).
inline constexpr const char* kSettingRolePassword = "KORVA_ROLE_PASSWORD";
inline constexpr const char* kSettingServer = "KORVA_DB_SERVER";
inline constexpr const char* kSettingUser = "KORVA_DB_USER";
inline constexpr const char* kSettingPassword = "KORVA_DB_PASSWORD";

// The settings file: $KORVA_SETTINGS when set, else $XDG_CONFIG_HOME/korva/settings.conf,
// else $HOME/.config/korva/settings.conf.
std::string SettingsFilePath();

// Whether a setting is a secret: its name ends in _PASSWORD or _KEY.
bool IsSecretSetting(const std::string& name);

// The value of a setting, or "" when neither the environment nor the file has it.
// Values are never logged: callers must not put them in messages either. A secret in a
// settings file that its group or other users can read is not used: it reads as "", and
// a warning naming the file goes to the standard error once.
std::string KorvaSetting(const std::string& name);
