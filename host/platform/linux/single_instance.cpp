#include "single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace zov::platform {
namespace {

constexpr char kInstanceName[] = "ZOV.Zivez.Windows";
constexpr QByteArrayView kActivationMessage = "ZOV.Zivez.Activate\n";
// An activation with an address: this, the address, a line feed.
constexpr QByteArrayView kAddressedActivation = "ZOV.Zivez.Activate ";
constexpr qint64 kMaxMessageBytes =
    kAddressedActivation.size() + SingleInstance::kMaxAddressBytes + 1;
constexpr int kDeliveryTimeoutMs = 1000;

// A shared temporary folder is only safe when nobody else can have made or
// changed what we put in it.
bool IsPrivateFolder(const QString& path) {
    struct stat status {};
    const QByteArray native = QFile::encodeName(path);
    return ::lstat(native.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

QString PrivateTemporaryFolder() {
    const QString path = QDir::tempPath() + QStringLiteral("/zov-zivez-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return IsPrivateFolder(path) ? path : QString();
}

// Keeps only characters that are safe in a file name.
QString FileNameSafe(const QString& text) {
    QString safe;
    for (const QChar c : text) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        safe.append(plain ? c : QChar(u'_'));
    }
    return safe;
}

// The X display as every client of it names it: ":0", ":0.0" and "unix:0"
// are one display, whatever screen of it a start was given.
QString NormalisedXDisplay(QString display) {
    if (display.startsWith(QLatin1String("unix:"))) display.remove(0, 4);
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    const qsizetype dot = display.indexOf(QLatin1Char('.'), colon + 1);
    if (colon >= 0 && dot > colon) display.truncate(dot);
    return display;
}

}  // namespace

QString SingleInstance::SessionName() {
    // Not the login session's id: a start through D-Bus or systemd
    // activation (a portal opening a clicked link, say) has none, yet its
    // window goes to the same desktop. Every start from a desktop shares its
    // display; an X display comes first, as a Wayland desktop's X server is
    // offered to all of its programs too.
    QString display = NormalisedXDisplay(qEnvironmentVariable("DISPLAY"));
    if (display.isEmpty()) {
        // A socket name or path: "wayland-0" or "/run/user/1000/wayland-0".
        display = QFileInfo(qEnvironmentVariable("WAYLAND_DISPLAY")).fileName();
    }
    QString user = QStringLiteral("%1.user-%2").arg(kInstanceName).arg(::getuid());
    if (display.isEmpty()) return user;
    return QStringLiteral("%1.display-%2").arg(user, FileNameSafe(display));
}

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

QString SingleInstance::RuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return PrivateTemporaryFolder();
    return QFileInfo(runtime).isDir() ? runtime : QString();
}

SingleInstance::Outcome SingleInstance::Acquire() {
    folder_ = RuntimeFolder();
    if (folder_.isEmpty()) return Outcome::Failed;
    lock_ = std::make_unique<QLockFile>(folder_ + '/' + SessionName() + QStringLiteral(".lock"));
    // Age says nothing about a lock whose owner may run for weeks; only a
    // dead owner makes it stale.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        return lock_->error() == QLockFile::LockFailedError ? Outcome::AlreadyRunning
                                                            : Outcome::Failed;
    }
    // Holding the lock proves a socket file left here belongs to a dead owner.
    const QString socket = SocketPath();
    QLocalServer::removeServer(socket);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socket)) {
        server_.reset();
        lock_->unlock();
        return Outcome::Failed;
    }
    return Outcome::First;
}

bool SingleInstance::SendActivation(const std::string& address) {
    if (address.size() > kMaxAddressBytes || address.find_first_of("\r\n") != std::string::npos) {
        return false;
    }
    if (folder_.isEmpty()) folder_ = RuntimeFolder();
    if (folder_.isEmpty()) return false;
    QByteArray message = kActivationMessage.toByteArray();
    if (!address.empty()) {
        message = kAddressedActivation.toByteArray() +
                  QByteArray(address.data(), qsizetype(address.size())) + '\n';
    }
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(kDeliveryTimeoutMs)) return false;
    socket.write(message);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState &&
        !socket.waitForDisconnected(kDeliveryTimeoutMs)) {
        return false;
    }
    return socket.bytesToWrite() == 0;
}

QString SingleInstance::SocketPath() const {
    return folder_ + '/' + SessionName() + QStringLiteral(".socket");
}

void SingleInstance::Listen(std::function<void(const std::string& address)> onActivate) {
    if (!server_) return;
    onActivate_ = std::move(onActivate);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                     [this] { AcceptPending(); });
    AcceptPending();
}

void SingleInstance::AcceptPending() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        auto readRequest = [this, client] {
            bool asked = false;
            std::string address;
            while (client->canReadLine()) {
                // Anything but an activation line is a stray client, not a start.
                const QByteArray line = client->readLine(kMaxMessageBytes + 1);
                if (line == kActivationMessage) {
                    asked = true;
                    address.clear();
                } else if (line.startsWith(kAddressedActivation) && line.endsWith('\n') &&
                           line.size() <= kMaxMessageBytes) {
                    asked = true;
                    address = line.sliced(kAddressedActivation.size(),
                                          line.size() - kAddressedActivation.size() - 1)
                                  .toStdString();
                }
            }
            if (client->bytesAvailable() > kMaxMessageBytes) client->abort();
            // Last, because the callback may tear this object down.
            if (asked && onActivate_) onActivate_(address);
        };
        QObject::connect(client, &QLocalSocket::readyRead, client, readRequest);
    }
}

}  // namespace zov::platform
