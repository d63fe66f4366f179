#include "screen_layout.h"

#include <QQuickItem>
#include <QRectF>

#include <algorithm>
#include <vector>

namespace zov::test {
namespace {

// Qt Quick's own classes, known by name: their headers are private.
bool isA(const QObject* object, const char* className) {
    return object != nullptr && object->inherits(className);
}

// Less than this is rounding, not a fault.
constexpr qreal kSlack = 1.0;
// The least room between a popup and the window's edge.
constexpr qreal kPopupMargin = 4.0;

QRectF sceneRect(const QQuickItem* item, const QRectF& local) {
    return item->mapRectToScene(local);
}
QRectF sceneRect(const QQuickItem* item) {
    return sceneRect(item, QRectF(0, 0, item->width(), item->height()));
}

qreal number(const QQuickItem* item, const char* name) { return item->property(name).toReal(); }

bool isText(const QQuickItem* item) {
    return isA(item, "QQuickText") && !item->property("text").toString().isEmpty();
}

bool isScrollBar(const QQuickItem* item) { return isA(item, "QQuickScrollBar"); }

// The controls a user acts on. List rows and menu entries hold other
// controls and texts, which are checked on their own.
bool isControl(const QQuickItem* item) {
    if (isA(item, "QQuickItemDelegate") || isA(item, "QQuickMenuItem")) return false;
    if (isScrollBar(item)) return number(item, "size") < 1.0;
    return isA(item, "QQuickAbstractButton") || isA(item, "QQuickTextInput") ||
           isA(item, "QQuickSlider") || isA(item, "QQuickComboBox");
}

// The popup an item belongs to (a menu, dialog or tool tip), or none.
const QQuickItem* layerOf(const QQuickItem* item) {
    for (; item != nullptr; item = item->parentItem()) {
        if (isA(item, "QQuickPopupItem")) return item;
    }
    return nullptr;
}

bool isAncestor(const QQuickItem* ancestor, const QQuickItem* item) {
    for (item = item->parentItem(); item != nullptr; item = item->parentItem()) {
        if (item == ancestor) return true;
    }
    return false;
}

// Shown: visible and not faded out. A scroll bar counts while it can be
// dragged, even when it fades between uses.
bool shows(const QQuickItem* item) {
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0) return false;
    if (isScrollBar(item)) return true;
    qreal opacity = 1.0;
    for (const QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
        opacity *= at->opacity();
    }
    return opacity > 0.01;
}

// Where the element's ink is, in the scene: a text's lines rather than its
// whole box, a field's text area without its padding, a button's background.
QRectF drawnRect(const QQuickItem* item) {
    if (isA(item, "QQuickText")) {
        const qreal left = number(item, "leftPadding");
        const qreal top = number(item, "topPadding");
        const qreal room = item->width() - left - number(item, "rightPadding");
        const qreal height = item->height() - top - number(item, "bottomPadding");
        const qreal width = std::min(number(item, "contentWidth"), room);
        const qreal high = std::min(number(item, "contentHeight"), height);
        const int horizontal = item->property("effectiveHorizontalAlignment").toInt();
        const int vertical = item->property("verticalAlignment").toInt();
        qreal x = left;
        if (horizontal & Qt::AlignRight) x += room - width;
        if (horizontal & Qt::AlignHCenter) x += (room - width) / 2;
        qreal y = top;
        if (vertical & Qt::AlignBottom) y += height - high;
        if (vertical & Qt::AlignVCenter) y += (height - high) / 2;
        return sceneRect(item, QRectF(x, y, width, high));
    }
    if (isA(item, "QQuickTextInput") && item->property("leftPadding").isValid()) {
        const qreal left = number(item, "leftPadding");
        const qreal top = number(item, "topPadding");
        return sceneRect(item,
                         QRectF(left, top, item->width() - left - number(item, "rightPadding"),
                                item->height() - top - number(item, "bottomPadding")));
    }
    if (isA(item, "QQuickAbstractButton")) {
        const auto* background = item->property("background").value<QQuickItem*>();
        if (background != nullptr && shows(background)) return sceneRect(background);
    }
    return sceneRect(item);
}

// The part of `rect` that its clipping ancestors let show.
QRectF clipped(const QQuickItem* item, QRectF rect) {
    for (const QQuickItem* at = item->parentItem(); at != nullptr; at = at->parentItem()) {
        if (at->clip()) rect &= sceneRect(at);
    }
    return rect;
}

bool contains(const QRectF& outer, const QRectF& inner, qreal margin = 0) {
    return inner.left() >= outer.left() + margin - kSlack &&
           inner.top() >= outer.top() + margin - kSlack &&
           inner.right() <= outer.right() - margin + kSlack &&
           inner.bottom() <= outer.bottom() - margin + kSlack;
}

QString describe(const QQuickItem* item) {
    QString text = QString::fromLatin1(item->metaObject()->className());
    text = text.left(text.indexOf(QLatin1Char('_')) < 0 ? text.size()
                                                        : text.indexOf(QLatin1Char('_')));
    if (!item->objectName().isEmpty()) text += QLatin1Char('#') + item->objectName();
    const QString shown = item->property("text").toString();
    if (!shown.isEmpty()) text += QStringLiteral(" \"") + shown.left(40) + QLatin1Char('"');
    const QRectF at = drawnRect(item);
    return text + QStringLiteral(" at %1,%2 %3x%4")
                      .arg(at.x())
                      .arg(at.y())
                      .arg(at.width())
                      .arg(at.height());
}

void collect(QQuickItem* item, std::vector<QQuickItem*>& elements,
             std::vector<QQuickItem*>& popups) {
    if (!item->isVisible()) return;
    if (isA(item, "QQuickPopupItem")) popups.push_back(item);
    if (shows(item) && (isText(item) || isControl(item))) elements.push_back(item);
    for (QQuickItem* child : item->childItems()) collect(child, elements, popups);
}

void checkText(const QQuickItem* text, QStringList& problems) {
    if (text->property("truncated").toBool()) {
        problems << QStringLiteral("cut: ") + describe(text);
        return;
    }
    // A text that may neither wrap nor elide spills out of its box.
    const bool wraps = text->property("wrapMode").toInt() != 0;
    const qreal roomWide =
        text->width() - number(text, "leftPadding") - number(text, "rightPadding");
    const qreal roomHigh =
        text->height() - number(text, "topPadding") - number(text, "bottomPadding");
    if (!text->clip() && ((!wraps && number(text, "contentWidth") > roomWide + kSlack) ||
                          number(text, "contentHeight") > roomHigh + kSlack)) {
        problems << QStringLiteral("spills out of its box: ") + describe(text);
    }
}

}  // namespace

QStringList layoutProblems(QQuickWindow* window, const LayoutRules& rules) {
    QStringList problems;
    std::vector<QQuickItem*> elements;
    std::vector<QQuickItem*> popups;
    collect(window->contentItem(), elements, popups);
    const QRectF windowRect(0, 0, window->width(), window->height());

    std::vector<QRectF> shown(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const QQuickItem* element = elements[i];
        const QRectF drawn = drawnRect(element);
        shown[i] = clipped(element, drawn);
        if (shown[i].isEmpty()) {
            // Scrolled out of view.
            if (rules.everythingShows)
                problems << QStringLiteral("needs scrolling: ") + describe(element);
            continue;
        }
        if (isText(element)) checkText(element, problems);
        if (!contains(windowRect, shown[i])) {
            problems << QStringLiteral("outside the window: ") + describe(element);
        } else if (rules.everythingShows && !contains(shown[i], drawn)) {
            problems << QStringLiteral("cut by scrolling: ") + describe(element);
        }
    }

    for (size_t i = 0; i < elements.size(); ++i) {
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const QQuickItem* a = elements[i];
            const QQuickItem* b = elements[j];
            if (layerOf(a) != layerOf(b) || isAncestor(a, b) || isAncestor(b, a)) continue;
            const QRectF both = shown[i] & shown[j];
            if (both.width() > kSlack && both.height() > kSlack) {
                problems << QStringLiteral("overlap: ") + describe(a) + QStringLiteral("  with  ") +
                                describe(b);
            }
        }
    }

    bool menuOpen = false;
    for (const QQuickItem* popup : popups)
        menuOpen = menuOpen || isA(popup->parent(), "QQuickMenu");
    for (const QQuickItem* popup : popups) {
        const bool toolTip = isA(popup->parent(), "QQuickToolTip");
        if (toolTip && menuOpen) {
            problems << QStringLiteral("a tool tip over an open menu: ") + describe(popup);
        }
        if (!toolTip && !contains(windowRect, sceneRect(popup), kPopupMargin)) {
            problems << QStringLiteral("popup against the window's edge: ") + describe(popup);
        }
    }
    return problems;
}

}  // namespace zov::test
