/*
 * Plays the three run cues (entering an activity, starting an answer, stopping an answer), each
 * from its own player built once at construction from the sound named in the UI config. cue()
 * reads the config's on/off state at each call, so switching a sound off needs no new players.
 * playSound() silences the cue it overrides, plays the new one and arms closeTimer, whose third
 * tick cuts the sound off.
 */
#include "RunSounds.h"

#include "RunTimer.h"

#include "core/store/SoundFile.h"
#include "core/store/TovConfigXmlDatabase.h"
#include "platform/base/Log.h"
#include "platform/desktop/SoundPlayer.h"

namespace {

QString configName(int type)
{
    // Any value other than Enter or Start falls to the stop cue's entry, as sound() does.
    switch (type) {
    case RunSounds::Enter: return QStringLiteral("Enter Activity");
    case RunSounds::Start: return QStringLiteral("Start Answer");
    default: return QStringLiteral("Stop Answer");
    }
}

void stopIfPlaying(SoundPlayer *s)
{
    if (s && s->isPlaying())
        s->stop();
}

} // namespace

RunSounds::RunSounds(QObject *parent)
    : QObject(parent),
      soundStart(makeSound(Start)),
      soundStop(makeSound(Stop)),
      soundEnter(makeSound(Enter)),
      closeTimer(new RunTimer(this))
{
}

RunSounds::~RunSounds()
{
    for (SoundPlayer *s : {soundStart, soundStop, soundEnter})
        stopIfPlaying(s);
}

bool RunSounds::switchedOn(Cue type)
{
    const auto music = TovConfigXmlDatabase::sharedConfigUI()->musicByName(configName(type));
    // A missing entry and a state of 0 both count as switched off.
    return music && music->state() != 0;
}

void RunSounds::cue(Cue type)
{
    if (switchedOn(type))
        playSound(type);
}

SoundPlayer *RunSounds::makeSound(int type)
{
    auto *player = new SoundPlayer(this);
    const auto music = TovConfigXmlDatabase::sharedConfigUI()->musicByName(configName(type));
    // With no config entry the player is returned with no source set.
    if (!music)
        return player;
    // Nobody hears a silent cue during a run: a sound switched on that will not play is named now.
    const auto tell = [type, path = music->path()](const QString &why) {
        // The on/off state is checked when a problem is reported, not when the lambda is made, so
        // a cue switched off by then stays quiet.
        if (switchedOn(Cue(type)))
            PollixLog(QStringLiteral("The sound \"%1\" (%2) cannot be played: %3").arg(configName(type), path, why));
    };
    connect(player, &SoundPlayer::failed, this, tell);
    if (const QString why = SoundFile::whyNotASound(music->path()); !why.isEmpty())
        tell(why);
    else
        player->setSource(music->path());
    return player;
}

SoundPlayer *RunSounds::sound(int type) const
{
    return type == Enter ? soundEnter : type == Start ? soundStart : soundStop;
}

void RunSounds::playSound(int type)
{
    m_nPlaySoundtype = type;
    // Counts ticks: from 3, startPlaySound() returns on the first two ticks and stops the sound on
    // the third, about three seconds after play().
    nPlaySoundTime = 3;
    if (type == Start) {
        // A start stops the enter cue if it is still playing, and otherwise any stop cue still
        // playing; a stop cuts a start cue.
        if (soundEnter->isPlaying())
            soundEnter->stop();
        else
            stopIfPlaying(soundStop);
    } else if (type == Stop) {
        stopIfPlaying(soundStart);
    }
    sound(type)->play();
    // Stopping first drops an earlier cue's countdown before the new one begins.
    closeTimer->stop();
    m_bCloseTimerisValid = true;
    closeTimer->start([this] { startPlaySound(); });
}

void RunSounds::startPlaySound()
{
    // At 0 the countdown has already run out, so a late tick does nothing.
    if (nPlaySoundTime == 0)
        return;
    if (--nPlaySoundTime > 0)
        return;
    stopIfPlaying(sound(m_nPlaySoundtype));
    m_bCloseTimerisValid = false;
    closeTimer->stop();
}
