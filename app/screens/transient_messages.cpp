#include "transient_messages.h"

#include "screen_clock.h"

namespace zov {

TransientMessages& TransientMessages::instance() {
    static auto* messages = new TransientMessages;
    return *messages;
}

TransientMessages* TransientMessages::create(QQmlEngine*, QJSEngine*) {
    TransientMessages* messages = &instance();
    QJSEngine::setObjectOwnership(messages, QJSEngine::CppOwnership);
    return messages;
}

TransientMessages::TransientMessages() = default;

void TransientMessages::show(const QString& message) {
    emit shown(message);
    waiting_.enqueue(message);
    // One message is up at a time; its end brings the next one.
    if (text_.isEmpty()) showNext();
}

void TransientMessages::clear() {
    waiting_.clear();
    ++shownNumber_;
    if (text_.isEmpty()) return;
    text_.clear();
    emit textChanged();
}

void TransientMessages::showNext() {
    text_ = waiting_.isEmpty() ? QString() : waiting_.dequeue();
    const quint64 number = ++shownNumber_;
    if (!text_.isEmpty()) {
        ScreenClock::current().after(kShownFor, this, [this, number] {
            if (number == shownNumber_) showNext();
        });
    }
    emit textChanged();
}

}  // namespace zov
