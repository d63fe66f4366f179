#pragma once

// What a user reading the window would call broken: a text cut or elided, a
// control partly outside the window or hidden by scrolling where everything
// must show, two controls on top of each other, a popup against the window's
// edge, a tool tip over an open menu. Read from the live Qt Quick item tree.

#include <QQuickWindow>
#include <QStringList>

namespace zov::test {

struct LayoutRules {
    // Nothing may need scrolling to be seen (a form that must fit).
    bool everythingShows = false;
};

// Every problem of the window as it is drawn now, one line each.
QStringList layoutProblems(QQuickWindow* window, const LayoutRules& rules = {});

}  // namespace zov::test
