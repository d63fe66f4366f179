#include "contact_form_controller.h"

namespace zov {

ContactFormController::ContactFormController(QObject* parent) : QObject(parent) {}

void ContactFormController::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    emit nameChanged();
}

void ContactFormController::setNumber(const QString& number) {
    if (number == number_) return;
    number_ = number;
    emit numberChanged();
}

void ContactFormController::start(const QString& name, const QString& number) {
    setName(name);
    setNumber(number);
    nameError_.clear();
    numberError_.clear();
    emit errorsChanged();
}

bool ContactFormController::submit() {
    nameError_ = nameProblem(name_);
    numberError_ = numberProblem(number_);
    emit errorsChanged();
    if (!nameError_.isEmpty() || !numberError_.isEmpty()) return false;
    emit submitted(name_.trimmed(), number_);
    return true;
}

QString ContactFormController::nameProblem(const QString& name) {
    return name.trimmed().isEmpty() ? QStringLiteral("Informe o nome.") : QString();
}

QString ContactFormController::numberProblem(const QString& number) {
    // The field's filter already keeps out what is not dialable; the
    // contact book checks the rest when it saves.
    return number.isEmpty() ? QStringLiteral("Informe o número.") : QString();
}

}  // namespace zov
