#pragma once

#include "kiln/core/String.h"
#include "logic/ID.h"
#include "logic/TimedEffect.h"

namespace Echowood::Logic {

// What the play manager asks of the game's sound. The story logic does not see the sound layer:
// the sound player implements this view of itself, and the play manager is handed it.
class StorySound {
public:
    virtual ~StorySound() = default;

    // Queues the catalogue's dialog `id` for speech after what is queued, with the timed effects
    // of its story element (may be null), starting `startOffsetMs` into it where the file allows.
    // `outDurationMs` receives the dialog's full length. Returns false, with a length of 0, when
    // the catalogue has no such dialog and nothing was queued.
    virtual bool QueueDialog(const ID& id, int& outDurationMs, int startOffsetMs,
                             const Logic::TimedEffectList* effects) = 0;
    // Queues a spoken interface label; unknown identifiers are ignored.
    virtual void QueueUiLabel(const ID& id) = 0;
    // Cuts off all speech and its timed effects. When speech was queued, returns what the
    // listener answered to its OnSpeechFinished; otherwise false.
    virtual bool StopUiSpeech() = 0;
    // The first non-empty of preferred, fallbackA, fallbackB becomes the ambient (music); "0"
    // there, or nothing at all, silences the channel and returns false.
    virtual bool SetAmbientFrom(const ID& fallbackB, const ID& fallbackA, const ID& preferred) = 0;
    virtual bool SetMusicFrom(const ID& fallbackB, const ID& fallbackA, const ID& preferred) = 0;
    // Brings the story's music and ambient back after the interface's.
    virtual void ResumeStory() = 0;
    // The text of the catalogue's dialog `id`; false (and `text` untouched) when there is no
    // such dialog.
    virtual bool GetDialogText(const ID& id, Kiln::WideString& text) = 0;
    // Whether the catalogue's effect sounds hold `id`.
    virtual bool HasEffect(const ID& id) const = 0;
};

// Told by the sound player when an entry of its speech queue starts and when the queue has run
// dry (after the last timed effect of the last dialog). The play manager is the listener.
class SpeechListener {
public:
    virtual ~SpeechListener() = default;
    // `isDialog` is true for story dialogs, false for labels and object sounds.
    virtual void OnSpeechStarted(bool isDialog) = 0;
    // True when the listener acted on the end of speech.
    virtual bool OnSpeechFinished() = 0;
};

} // namespace Echowood::Logic
