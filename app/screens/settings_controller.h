#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

#include "sip_engine_codes.h"

namespace zov {

// The settings tab: the audio devices and levels the host reports, the level
// changes the sliders send, and the support link. There is no busy flag:
// every load and every level change goes out, and each successful load that
// comes back replaces what is shown.
class SettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY shownChanged)
    // A reply has come in at least once.
    Q_PROPERTY(bool loaded READ loaded NOTIFY shownChanged)
    // The device names as the host gives them; empty when it gives none.
    Q_PROPERTY(QString microphoneName READ microphoneName NOTIFY shownChanged)
    Q_PROPERTY(QString speakerName READ speakerName NOTIFY shownChanged)
    Q_PROPERTY(double microphoneLevel READ microphoneLevel NOTIFY levelsChanged)
    Q_PROPERTY(double speakerLevel READ speakerLevel NOTIFY levelsChanged)
    // Whether the reply holds a text under "version", and that text.
    Q_PROPERTY(bool hasVersion READ hasVersion NOTIFY shownChanged)
    Q_PROPERTY(QString version READ version NOTIFY shownChanged)
    Q_PROPERTY(QString supportPhoneLabel READ supportPhoneLabel CONSTANT)
    // The sliders' range and step, in dB.
    Q_PROPERTY(double lowestLevel READ lowestLevel CONSTANT)
    Q_PROPERTY(double highestLevel READ highestLevel CONSTANT)
    Q_PROPERTY(double levelStep READ levelStep CONSTANT)

public:
    static constexpr double kLowestLevel = ZOV_SIP_LOWEST_GAIN_DB;
    static constexpr double kHighestLevel = ZOV_SIP_HIGHEST_GAIN_DB;
    static constexpr double kLevelStep = 1.0;

    explicit SettingsController(QObject* parent = nullptr);

    bool loadFailed() const { return loadFailed_; }
    bool loaded() const { return reply_.has_value(); }
    QString microphoneName() const;
    QString speakerName() const;
    double microphoneLevel() const { return microphoneLevel_; }
    double speakerLevel() const { return speakerLevel_; }
    bool hasVersion() const;
    QString version() const;
    QString supportPhoneLabel() const;
    double lowestLevel() const { return kLowestLevel; }
    double highestLevel() const { return kHighestLevel; }
    double levelStep() const { return kLevelStep; }

    // Asks the host for the devices and levels.
    Q_INVOKABLE void load();
    // A slider moved: only the shown level follows; nothing is sent.
    Q_INVOKABLE void setLevel(bool microphone, double level);
    // A slider was let go: sends its level to the host.
    Q_INVOKABLE void saveGain(bool microphone, double level);
    Q_INVOKABLE void openSupport();
    Q_INVOKABLE QString formatLevel(double level) const { return levelText(level); }

    // A level in dB from a reply value: a finite number limited to the
    // sliders' range, 0.0 for anything else.
    static double gain(const QVariant& value);
    // "+3 dB", "0 dB", "-12 dB": whole decibels, halves away from zero.
    static QString levelText(double level);

signals:
    void shownChanged();
    void levelsChanged();

private:
    QString replyText(const char* key) const;

    std::optional<QVariantMap> reply_;
    bool loadFailed_ = false;
    double microphoneLevel_ = 0.0;
    double speakerLevel_ = 0.0;
};

}  // namespace zov
