#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace zov {

// The add/edit contact dialog's two fields and their checks. The checks run
// only on submit, and a field's message stays until the next submit, so the
// user is not scolded while still typing.
class ContactFormController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY numberChanged)
    // Empty while the field is valid or not yet checked.
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString numberError READ numberError NOTIFY errorsChanged)

public:
    explicit ContactFormController(QObject* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    QString number() const { return number_; }
    void setNumber(const QString& number);
    QString nameError() const { return nameError_; }
    QString numberError() const { return numberError_; }

    // The dialog opens: the edited contact's texts (empty when adding), and
    // no message from an earlier opening.
    Q_INVOKABLE void start(const QString& name, const QString& number);
    // Checks both fields; when both pass, emits submitted with the name
    // trimmed and the number as typed, and returns true.
    Q_INVOKABLE bool submit();

    static QString nameProblem(const QString& name);
    static QString numberProblem(const QString& number);

signals:
    void nameChanged();
    void numberChanged();
    void errorsChanged();
    void submitted(const QString& name, const QString& number);

private:
    QString name_;
    QString number_;
    QString nameError_;
    QString numberError_;
};

}  // namespace zov
