#pragma once

// The pauses of the receiver link, in milliseconds. The defaults are the hardware's; tests shorten
// them (set before the device controller is created) so that no test waits for seconds.
struct LinkTiming
{
    int settleMs = 1000;         // before opening a port, for the USB bridge to settle
    // For an answer to a probe: a receiver answers within 50 ms, and an answer ends the wait at
    // once, so only a port that stays silent (a receiver of the other family) or sends no answer
    // among its bytes waits it out. On a busy computer a receiver's bytes reach the program later
    // (the kernel's tty work waits for the processor too), so the time in which the prober was seen
    // to run late does not count (AnswerWait), up to the longest waits below.
    int answerDueMs = 50;
    // The longest wait for the small family's answer, on a busy computer.
    int probeWaitMs = 500;
    // The same, for the large family's answer.
    int largeFamilyProbeWaitMs = 500;
    // A receiver held up on its own side answers up to a second late. Once its answer was heard
    // after its wait (among the bytes of the other family's question, or handed over at the next
    // open of the port), and at each question to a port that stayed silent, the question is
    // listened to this long: the answer ends the wait, so only a port that holds no receiver pays it.
    int lateAnswerMs = 2000;
    int scanDelayMs = 50;        // before probing each newly found port
    int sameChannelWaitMs = 1000; // for an answer to the same-channel query
    int silenceTimeoutMs = 100;  // a partial frame is dropped after this much silence
    int ackGraceMs = 1000;       // a listener that returned without acknowledging its frame
    int setupAnswerMs = 1000;    // for the receiver's answer to a set-up command (channel, band)
    int lookAgainMs = 3000;      // between looks at the named ports that hold no receiver
    // Before a port that opened and stayed silent to both families, or whose answer came after
    // its wait, is asked again, doubled each time: a receiver whose answer came too late for the
    // wait (held up on its side, or in the tty's hand-over, where AnswerWait does not see it) is
    // asked again soon, and listened to longer (lateAnswerMs).
    int silentAgainMs = 250;

    static LinkTiming current();
    static void setCurrent(const LinkTiming &timing);
    // Short pauses for tests and benchmarks against the simulated receiver.
    static LinkTiming fast();
};
