#pragma once

#include <QList>

// The order in which a port's probe asks the two families of receivers (0: small, 1: large) who
// is there, and how long it listens to each question. It starts with the family asked first and
// then the other; what a question hears may ask a family once more (an answer that came late,
// the family's keypads heard without its answer, the other family's keypads heard), each at most
// once a probe.
class ProbeOrder
{
public:
    // familyFirst: the family asked first; patient: every question is listened to long;
    // patientFirst: the first one is; firstLook: the port's first probe since it came.
    ProbeOrder(int familyFirst, bool patient, bool patientFirst, bool firstLook);

    // Whether a question is due at this place in the order (0 the first).
    bool due(qsizetype asked) const { return asked < m_families.size(); }
    // The family the question at that place goes to.
    int family(qsizetype asked) const { return m_families.at(asked); }
    // Whether no question is due after that one (so far).
    bool last(qsizetype asked) const { return asked + 1 == m_families.size(); }
    // Whether the question at that place is listened to long.
    bool patient(qsizetype asked) const;

    // A question was answered late by lateFamily (-1: by none): its question is asked once more
    // (at once, where it was asked before this one), and listened to long. True when this puts
    // it into the order, the first late answer of the probe.
    bool askedAgainLate(int lateFamily, qsizetype asked);
    // The keypads of the family asked were heard through the question, but no answer: asked
    // again at once. True when this puts it into the order.
    bool askedAgainForItsKeypads(bool heard, qsizetype asked);
    // The keypads of the other family than the one asked were heard: that family is asked, if no
    // question for it is due yet. True when this notes it.
    bool otherFamilysKeypadsHeard(bool heard, qsizetype asked);

    // The family whose answer came late, or -1.
    int late() const { return m_late; }
    // The family whose keypads came through the other's question, or -1.
    int keypadsOf() const { return m_keypadsOf; }

private:
    QList<int> m_families;
    bool m_patient = false;
    bool m_patientFirst = false;
    bool m_firstLook = false;
    int m_late = -1;           // the family whose answer came after its wait
    int m_keypadsAgainAt = -1; // the question asked again because its keypads were heard
    int m_keypadsOf = -1;      // the family whose keypads came through the other's question
};
