#include "tray_icon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "app_icon.h"
#include "tray_badge.h"

namespace host {

TrayIcon::TrayIcon(std::function<void()> onRestore, std::function<void()> onQuit)
    : onRestore_(std::move(onRestore)),
      onQuit_(std::move(onQuit)),
      tooltip_(QString::fromUtf8(kTrayTooltip)),
      image_(AppIcon()) {}

TrayIcon::~TrayIcon() {
    // Outside any of their signals now: no need to wait for the event loop,
    // which may already have ended.
    if (icon_) icon_->hide();
}

bool TrayIcon::Add() {
    if (icon_) return true;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;

    // The menu is made afresh for each icon, so a queued event of an icon
    // already removed finds nothing to act on.
    menu_ = std::make_unique<QMenu>();
    QAction* open = menu_->addAction(QString::fromUtf8(kTrayOpenText));
    QFont bold = open->font();
    bold.setBold(true);
    open->setFont(bold);
    menu_->setDefaultAction(open);
    QAction* quit = menu_->addAction(QString::fromUtf8(kTrayQuitText));
    QObject::connect(open, &QAction::triggered, [this] { onRestore_(); });
    QObject::connect(quit, &QAction::triggered, [this] { onQuit_(); });

    icon_ = std::make_unique<QSystemTrayIcon>(image_);
    icon_->setToolTip(tooltip_);
    icon_->setContextMenu(menu_.get());
    QObject::connect(
        icon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                onRestore_();
            }
        });
    QObject::connect(icon_.get(), &QSystemTrayIcon::messageClicked, [this] { onRestore_(); });
    icon_->show();
    return true;
}

void TrayIcon::Remove() {
    if (!icon_) return;
    // Removing is what a click on the icon, its balloon or its menu leads to,
    // so it runs inside their signals, with Qt's own handler still to go on
    // with the objects once the signal returns: they are hidden and cut off
    // now, and deleted only when the event loop is back in control.
    icon_->hide();
    icon_->disconnect();
    menu_->disconnect();
    for (QAction* action : menu_->actions()) action->disconnect();
    icon_.release()->deleteLater();
    menu_.release()->deleteLater();
}

bool TrayIcon::Shown() const { return icon_ != nullptr; }

void TrayIcon::ShowStatus(const TrayStatus& status) {
    if (status == status_) return;
    status_ = status;
    tooltip_ = QString::fromStdString(status.tooltip);
    image_ = BadgedIcon(AppIcon(), QColor(QString::fromStdString(status.badgeColour)));
    if (!icon_) return;
    icon_->setToolTip(tooltip_);
    icon_->setIcon(image_);
}

void TrayIcon::ShowBalloon(const QString& title, const QString& text) {
    if (!icon_) return;
    // Information icon, no sound: the ring tone already sounds.
    icon_->showMessage(title, text, QSystemTrayIcon::Information);
}

}  // namespace host
