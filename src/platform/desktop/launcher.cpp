#include "platform/desktop/launcher.h"

#include "platform/os/thread_name.h"
#include "platform/os/utf8.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <thread>

namespace mivo::desktop {
namespace {

using CommandLine = std::vector<std::string>;

constexpr char kOpener[] = "xdg-open";
constexpr int kFileManagerTimeoutMs = 10000;

/// What a child starts with: its own process group, default signal handling, no input and none of our files.
class SpawnSettings {
public:
    SpawnSettings() {
        sigset_t set;
        posix_spawnattr_init(&attributes);
        sigemptyset(&set);
        posix_spawnattr_setsigmask(&attributes, &set);
        sigfillset(&set);
        posix_spawnattr_setsigdefault(&attributes, &set);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t files;
};

std::error_code Spawn(CommandLine command) {
    std::vector<char*> argv;
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const SpawnSettings settings;
    pid_t child = 0;
    if (const int error = posix_spawnp(&child, argv[0], &settings.files, &settings.attributes, argv.data(), environ)) {
        return {error, std::generic_category()};
    }
    // Waited for on a thread of its own, so that it leaves no zombie however long it runs.
    std::thread([child] {
        os::NameThisThread("child reaper");
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
}

/// An absolute path can be mistaken neither for an option nor for an address.
std::filesystem::path AbsolutePath(const std::wstring& path) {
    std::error_code ignored;
    return std::filesystem::absolute(os::EncodeUtf8(path), ignored);
}

struct SoundPanel {
    const char* desktop; ///< As named in XDG_CURRENT_DESKTOP; empty for any.
    CommandLine playback;
    CommandLine recording = playback;
};

} // namespace

std::error_code StartDetached(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    CommandLine command{os::EncodeUtf8(program)};
    for (const std::wstring& argument : arguments) {
        command.push_back(os::EncodeUtf8(argument));
    }
    return Spawn(std::move(command));
}

bool OpenPath(const std::wstring& path) {
    return !path.empty() && !Spawn({kOpener, AbsolutePath(path)});
}

bool OpenWebAddress(const std::wstring& address) {
    const QString scheme = QString::fromStdWString(address.substr(0, address.find(L"://"))).toLower();
    const bool isWeb = address.find(L"://") != std::wstring::npos && (scheme == u"http" || scheme == u"https");
    return isWeb && !Spawn({kOpener, os::EncodeUtf8(address)});
}

void ShowInFolder(const std::wstring& path) {
    const std::filesystem::path file = AbsolutePath(path);
    const QString uri = QString::fromLatin1("file://" + QByteArray(file.c_str()).toPercentEncoding("/"));
    auto request = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                  "org.freedesktop.FileManager1", "ShowItems");
    request << QStringList{uri} << QString();

    const auto openFolder = [folder = file.parent_path()] { Spawn({kOpener, folder}); };
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder();
        return;
    }
    auto* reply = new QDBusPendingCallWatcher(bus.asyncCall(request, kFileManagerTimeoutMs), qApp);
    QObject::connect(reply, &QDBusPendingCallWatcher::finished, [reply, openFolder] {
        if (reply->isError()) {
            openFolder();
        }
        reply->deleteLater();
    });
}

bool OpenSoundSettings(SoundSettingsPage page) {
    const SoundPanel panels[] = {
        {"GNOME", {"gnome-control-center", "sound"}},
        {"KDE", {"systemsettings", "kcm_pulseaudio"}},
        {"Cinnamon", {"cinnamon-settings", "sound"}},
        {"MATE", {"mate-volume-control", "--page=output"}, {"mate-volume-control", "--page=input"}},
        {"LXQt", {"pavucontrol-qt", "--tab=3"}, {"pavucontrol-qt", "--tab=4"}},
        {"", {"pavucontrol", "--tab=3"}, {"pavucontrol", "--tab=4"}},
    };
    const QByteArray current = qgetenv("XDG_CURRENT_DESKTOP");
    for (const SoundPanel& panel : panels) {
        const bool fits = *panel.desktop == '\0' || current.contains(panel.desktop);
        if (fits && !Spawn(page == SoundSettingsPage::Playback ? panel.playback : panel.recording)) {
            return true;
        }
    }
    return false;
}

} // namespace mivo::desktop
