#pragma once

#include <QObject>
#include <QQmlEngine>

// How strongly a button asks to be pressed: filled in the brand colour,
// outlined, or bare text. The call panel chooses one per button and QML
// reads it as ButtonEmphasis.Primary and so on.
namespace zov::button_emphasis {
Q_NAMESPACE
QML_NAMED_ELEMENT(ButtonEmphasis)

enum class Emphasis { Primary, Outlined, Text };
Q_ENUM_NS(Emphasis)

}  // namespace zov::button_emphasis

namespace zov {
using ButtonEmphasis = button_emphasis::Emphasis;
}  // namespace zov
