#pragma once
// Where the user's data lives: the data folder's resolution order and the stored settings' file and key names.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// File name of the stored settings inside the data folder.
inline constexpr std::string_view kSettingsFileName = "prefs.json";
// Environment variable that overrides the data folder (below the command-line option).
inline constexpr std::string_view kDataDirEnvVar = "TESSARIN_DATA_DIR";
// Key of the stored settings in the browser's local storage (the web build's prefs.json).
inline constexpr std::string_view kLocalStorageKey = "tessarin-racer/prefs";
// Folder of the named records (a ghost run a track) inside the data folder.
inline constexpr std::string_view kRecordsFolderName = "records";
// Prefix of the named records' keys in the browser's local storage.
inline constexpr std::string_view kLocalStorageRecordsPrefix = "tessarin-racer/records/";
// Name of the game's folder below the user's data home.
inline constexpr std::string_view kDataDirAppName = "tessarin-racer";

// The folder for the user's data, first of: commandLineDir, $TESSARIN_DATA_DIR,
// $XDG_DATA_HOME/tessarin-racer, $HOME/.local/share/tessarin-racer, ./tessarin-racer.
// Empty values count as unset; a relative $XDG_DATA_HOME is ignored, as the XDG rules ask.
// Nothing is created here.
std::filesystem::path ResolveDataDir(const std::optional<std::string>& commandLineDir);

}  // namespace Engine
