// The notification-area icon of the main window: tooltip "ZOV Zivez", a menu
// with "Abrir ZOV Zivez" (the default, in bold) and "Sair", and the balloon of
// an incoming call.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "host_messages.h"
#include "tray_status.h"

class QMenu;
class QSystemTrayIcon;

namespace host {

class TrayIcon {
public:
    // onRestore: a click on the icon or its balloon, or "Abrir ZOV Zivez".
    // onQuit: "Sair".
    TrayIcon(std::function<void()> onRestore, std::function<void()> onQuit);
    ~TrayIcon();

    // False when no tray host is there to show it.
    bool Add();
    void Remove();
    bool Shown() const;
    // A silent information balloon.
    void ShowBalloon(const QString& title, const QString& text);
    // The tooltip and the badged icon the tray shows from now on, also on
    // the next Add.
    void ShowStatus(const TrayStatus& status);
    QString ToolTip() const { return tooltip_; }

private:
    std::function<void()> onRestore_;
    std::function<void()> onQuit_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    TrayStatus status_;
    QString tooltip_;
    QIcon image_;
};

}  // namespace host
