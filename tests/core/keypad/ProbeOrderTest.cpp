/*
 * Checks that ProbeOrder asks each keypad family once, then asks again only as the answers heard
 * require. The asked helper drives a copy of the order the way the probe's loop does. For each
 * question it records the family and whether it is listened to long, then feeds back what that
 * question heard. Each row gives the order's start, what its questions hear, and the questions
 * expected.
 */
#include "core/keypad/ProbeOrder.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// What one question heard: the family that answered late (-1: none), its own keypads without an
// answer, the other family's keypads.
struct Heard
{
    int late = -1;
    bool ownKeypads = false;
    bool otherKeypads = false;
};

// Each question the probe asks, with whether it is listened to long, as the probe's loop asks them.
QList<std::pair<int, bool>> asked(ProbeOrder order, const QList<Heard> &heard)
{
    QList<std::pair<int, bool>> questions;
    // due(i) is checked again after each round of feedback, so what a question heard can add a
    // question after it, as the rows with three questions show.
    for (qsizetype i = 0; order.due(i); ++i) {
        questions << std::pair{order.family(i), order.patient(i)};
        // Past the end of the list, value() gives a default Heard (no late answer, no keypads), so
        // a row with an empty list hears nothing.
        const Heard h = heard.value(i);
        // Its own keypads are weighed only when a late answer did not already bring the family
        // back; the row where a late answer outweighs the keypads pins this.
        if (!order.askedAgainLate(h.late, i))
            order.askedAgainForItsKeypads(h.ownKeypads, i);
        order.otherFamilysKeypadsHeard(h.otherKeypads, i);
    }
    return questions;
}

TEST(ProbeOrder, EachFamilyOnceThenWhatTheQuestionsHeardAsksAgain)
{
    using Q = QList<std::pair<int, bool>>;
    const struct
    {
        const char *name;
        ProbeOrder order;
        QList<Heard> heard;
        Q questions;
    } rows[] = {
        {"nothing heard", {1, false, false, true}, {}, {{1, false}, {0, false}}},
        {"every question long after a silent probe", {0, true, false, false}, {}, {{0, true}, {1, true}}},
        {"the run's family long while it waits", {1, false, true, true}, {}, {{1, true}, {0, false}}},
        {"an answer late to the first question: asked again, long", {0, false, false, false}, {{0}}, {{0, false}, {1, false}, {0, true}}},
        {"the second's answer late: due already, long", {0, false, false, false}, {{1}}, {{0, false}, {1, true}}},
        {"its keypads without an answer: asked again at once, long", {0, false, false, true}, {{-1, true}},
         {{0, false}, {1, false}, {0, true}}},
        {"its keypads at a later look: not asked again", {0, false, false, false}, {{-1, true}}, {{0, false}, {1, false}}},
        {"the other family's keypads: its question long", {0, false, false, true}, {{-1, false, true}}, {{0, false}, {1, true}}},
        {"a late answer outweighs the keypads heard", {0, false, false, true}, {{1, true, true}}, {{0, false}, {1, true}}},
        {"asked again once a probe", {0, false, false, true}, {{-1, true}, {-1, false}, {-1, true}}, {{0, false}, {1, false}, {0, true}}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(asked(row.order, row.heard), row.questions) << row.name;
}

} // namespace
