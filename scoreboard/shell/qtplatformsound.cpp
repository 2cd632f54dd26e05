#include "scoreboard/shell/qtplatformsound.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSoundEffect>
#include <QUrl>

namespace {

// One effect for the whole run: a new break's sound replaces the last.
class EffectPlayer : public SoundPlayer {
public:
    ~EffectPlayer() override
    {
        // Qt 6.4's sample cache deadlocks at process exit when a sound is
        // still being decoded: its destructor holds the cache lock while it
        // waits for the loader thread, which needs that lock to finish.
        // Decoding takes milliseconds, so let a sound that is still loading
        // get there first.
        const QDeadlineTimer deadline(2000);
        while (m_effect.status() == QSoundEffect::Loading && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    void play(const QString& path) override
    {
        const QUrl source = QUrl::fromLocalFile(path);
        if (m_effect.source() != source)
            m_effect.setSource(source);
        m_effect.stop();
        m_effect.play();
    }

private:
    QSoundEffect m_effect;
};

} // namespace

extern "C" Q_DECL_EXPORT SoundPlayer* shuttlemarkCreateSoundPlayer()
{
    return new EffectPlayer;
}
