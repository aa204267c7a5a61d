#include "ProbeOrder.h"

ProbeOrder::ProbeOrder(int familyFirst, bool patient, bool patientFirst, bool firstLook)
    : m_families{familyFirst, 1 - familyFirst}, m_patient(patient), m_patientFirst(patientFirst), m_firstLook(firstLook)
{
}

bool ProbeOrder::patient(qsizetype asked) const
{
    const int asking = family(asked);
    // A probe of the port heard nothing at all: a receiver held up on its side answers after the
    // short wait, so every question of the probes to come is listened to long.
    if (m_patient)
        return true;
    // A receiver plugged back while the run waits answers up to a second late, the class
    // pressing keys meanwhile: the run's family is heard out among them.
    if (asked == 0 && m_patientFirst)
        return true;
    // Its answer came after its wait, once already: due again as late.
    if (asking == m_late)
        return true;
    // Its keypads came through without its answer: the answer is late or lost among them.
    if (asked == m_keypadsAgainAt)
        return true;
    // Its keypads came through the other family's question: its receiver is there.
    return asking == m_keypadsOf;
}

bool ProbeOrder::askedAgainLate(int lateFamily, qsizetype asked)
{
    if (lateFamily < 0 || m_late >= 0)
        return false;
    m_late = lateFamily;
    if (m_families.indexOf(m_late, asked + 1) < 0)
        m_families << m_late;
    return true;
}

bool ProbeOrder::askedAgainForItsKeypads(bool heard, qsizetype asked)
{
    // Once a probe, and only at the port's first look: later probes wait for the receiver anyway.
    if (m_late >= 0 || m_keypadsAgainAt >= 0 || !m_firstLook || !heard)
        return false;
    m_keypadsAgainAt = int(m_families.size());
    m_families << family(asked);
    return true;
}

bool ProbeOrder::otherFamilysKeypadsHeard(bool heard, qsizetype asked)
{
    if (m_late >= 0 || m_keypadsOf >= 0 || !m_firstLook || !heard)
        return false;
    m_keypadsOf = 1 - family(asked);
    if (m_families.indexOf(m_keypadsOf, asked + 1) < 0)
        m_families << m_keypadsOf;
    return true;
}
