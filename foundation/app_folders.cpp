/*
 * Works out where the program keeps its data and settings, and fills the program-wide state once
 * at start-up. DataFolderFor tries a writable Data folder beside the program unless a desktop
 * entry in the prefix marks it installed; otherwise it uses a folder under the user's data folder.
 * Special-folder lookups go to the platform, except the recycle bin, which maps to the files
 * folder of the home trash.
 */
#include "foundation/app_folders.h"

#include <langinfo.h>
#include <unistd.h>

#include <cstdlib>

#include "foundation/file_utils.h"
#include "foundation/path_utils.h"
#include "foundation/program_state.h"
#include "platform/core/file_system.h"
#include "platform/core/special_folders.h"
#include "platform/core/text.h"
#include "platform/core/trash.h"
#include "platform/core/user_account.h"
#include "platform/core/xdg_base_dirs.h"

namespace {

bool IsWritableFolder(const std::string& folder) {
    // Write and search rights are both needed to create files inside; a failed creation answers
    // false without the access check.
    return plat::CreateFolderWithParents(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // An unset or empty variable gives the fallback.
    return value && *value ? std::string(value) : fallback;
}

}  // namespace

std::string DataFolderFor(const std::string& programFolder) {
    // An installed program's folder is shared with other programs (`<prefix>/bin`): its data
    // is the user's own, even for root, who could write there.
    const bool installed = GetPathKind(PathJoin(programFolder, "../share/applications/quarrybend-sync.desktop")) == 1;
    if (!installed) {
        const std::string beside = PathJoin(programFolder, "Data");
        if (IsWritableFolder(beside)) return beside;
    }
    return PathJoin(PathJoin(plat::UserDataFolder(), "quarrybend-sync"), "Data");
}

std::string GetAppDataFolder() { return DataFolderFor(GetProgramFolder()); }

bool InitProgramState() {
    ProgramStateData& state = ProgramState();
    state.programFolder = GetProgramFolder();
    state.dataFolder = GetAppDataFolder();
    // The state is filled even when creation fails; only the return value reports it.
    const bool haveData = plat::CreateFolderWithParents(state.dataFolder);
    state.settingsFile = PathJoin(state.dataFolder, "qboptions.ini");
    const std::string profileFolder = PathJoin(plat::UserConfigFolder(), "quarrybend-sync");
    plat::CreateFolderWithParents(profileFolder);
    state.profileFile = PathJoin(profileFolder, "profile.ini");
    // AddBackslash gives the temporary folder a final separator.
    state.tempFolder = AddBackslash(EnvOr("TMPDIR", "/tmp"));

    char host[256] = {};
    // With the zeroed buffer and one byte held back, a truncated host name still ends in a null.
    if (::gethostname(host, sizeof host - 1) == 0) state.computerName = host;
    state.userName = plat::LogonUserName();
    state.isAdmin = IsUserAdmin();
    state.windowsVersionClass = 7;
    state.useIniFile = true;

    const char* radix = ::nl_langinfo(RADIXCHAR);
    // Only a one-byte separator is taken; an empty or longer one leaves the state's value as it
    // was.
    if (radix && radix[0] && !radix[1]) state.decimalSeparator = radix[0];
    const char* thousands = ::nl_langinfo(THOUSEP);
    if (thousands && thousands[0] && !thousands[1]) state.thousandSeparator = thousands[0];
    return haveData;
}

std::string GetSpecialFolderPath(int csidl) {
    if (csidl == CSIDL_BITBUCKET) return GetRecycleBinPath();
    return plat::SpecialFolderPath(csidl);
}

std::wstring GetSpecialFolderPathW(int csidl) { return plat::Utf8ToWide(GetSpecialFolderPath(csidl)); }

std::string GetProgramFilesDir() { return {}; }
std::string GetCommonFilesDir() { return {}; }

std::string GetRecycleBinPath() {
    const std::string trash = plat::HomeTrashFolder();
    // With no home trash the answer is empty, as for a system without that folder.
    return trash.empty() ? std::string() : PathJoin(trash, "files");
}

bool IsUserAdmin() { return ::geteuid() == 0; }
