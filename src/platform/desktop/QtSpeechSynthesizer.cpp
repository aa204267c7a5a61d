/*
 * Wraps one QTextToSpeech engine as a SpeechSynthesizer. createFirstWorking tries each available
 * engine in turn and keeps the first one not in an error state. The stateChanged handler turns
 * engine states into the base class's signals: m_speaking marks a say() in progress, and
 * m_stopping keeps stop() from reporting a finish. Rates are kept in words a minute and mapped
 * onto the engine's -1 to 1 scale.
 */
#include "QtSpeechSynthesizer.h"

#include "platform/base/Log.h"

#include <QTextToSpeech>

namespace {
constexpr double kNormalWordsPerMinute = 180;
constexpr double kWordsPerMinuteToEnd = 80; // from normal to the engine's fastest or slowest
} // namespace

std::unique_ptr<QtSpeechSynthesizer> QtSpeechSynthesizer::createFirstWorking(QObject *parent)
{
    for (const QString &engine : QTextToSpeech::availableEngines()) {
        auto *speech = new QTextToSpeech(engine);
        // An engine already in Error right after construction is deleted here, since no wrapper
        // will own it.
        if (speech->state() == QTextToSpeech::Error) {
            PollixLog(QStringLiteral("speech engine %1 not usable: %2").arg(engine, speech->errorString()));
            delete speech;
            continue;
        }
        return std::unique_ptr<QtSpeechSynthesizer>(new QtSpeechSynthesizer(speech, engine, parent));
    }
    return nullptr;
}

QtSpeechSynthesizer::QtSpeechSynthesizer(QTextToSpeech *speech, const QString &engine, QObject *parent)
    : SpeechSynthesizer(parent), m_speech(speech), m_engine(engine)
{
    // Reparented so that the engine is deleted along with this wrapper.
    m_speech->setParent(this);
    // Kept so that setVoice can fall back to it for an index outside the list.
    m_defaultVoice = m_speech->voice();
    connect(m_speech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Error) {
            m_speaking = false;
            emit failed(m_speech->errorString().isEmpty() ? tr("The speech engine could not speak.")
                                                          : m_speech->errorString());
        } else if (state == QTextToSpeech::Ready && m_speaking) {
            // Ready after a say() means the text ended or was cut off; m_stopping tells the two
            // apart.
            m_speaking = false;
            if (!m_stopping)
                emit finishedSpeaking();
        }
    });
}

double QtSpeechSynthesizer::engineRate(double wordsPerMinute)
{
    // Example: 260 gives (260-180)/80 = 1.0, 120 gives -0.75, and 400 is clamped to 1.
    return qBound(-1.0, (wordsPerMinute - kNormalWordsPerMinute) / kWordsPerMinuteToEnd, 1.0);
}

QStringList QtSpeechSynthesizer::voices() const
{
    QStringList names;
    for (const QVoice &v : m_speech->availableVoices())
        names << v.name();
    return names;
}

void QtSpeechSynthesizer::setVoice(int index)
{
    const QList<QVoice> all = m_speech->availableVoices();
    m_speech->setVoice(index >= 0 && index < all.size() ? all[index] : m_defaultVoice);
}

void QtSpeechSynthesizer::setRate(double wordsPerMinute)
{
    m_wordsPerMinute = wordsPerMinute;
    m_speech->setRate(engineRate(wordsPerMinute));
}

void QtSpeechSynthesizer::say(const QString &text)
{
    m_stopping = false;
    m_speaking = true;
    m_speech->say(text);
}

void QtSpeechSynthesizer::pause()
{
    m_speech->pause(QTextToSpeech::BoundaryHint::Word);
}

void QtSpeechSynthesizer::resume()
{
    m_speech->resume();
}

void QtSpeechSynthesizer::stop()
{
    // Set before the engine stops, so a Ready state reached during the stop emits no
    // finishedSpeaking.
    m_stopping = true;
    m_speech->stop();
    m_speaking = false;
}
