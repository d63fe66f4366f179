#include "transient_messages.h"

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

TransientMessages::TransientMessages() {
    timer_.setSingleShot(true);
    timer_.setInterval(kShownMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &TransientMessages::showNext);
}

void TransientMessages::show(const QString& message) {
    emit shown(message);
    waiting_.enqueue(message);
    if (!timer_.isActive()) showNext();
}

void TransientMessages::showNext() {
    text_ = waiting_.isEmpty() ? QString() : waiting_.dequeue();
    if (!text_.isEmpty()) timer_.start();
    emit textChanged();
}

}  // namespace zov
