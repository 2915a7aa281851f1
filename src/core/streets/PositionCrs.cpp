/*
 * Keeps one open transform together with the table that made it. Each open replaces the earlier
 * state, and a failed one leaves none, so toLonLat then passes positions through unchanged.
 */
#include "streets/PositionCrs.h"

#include "streets/OsmModule.h"

struct PositionCrs::State {
    const StreetMath* math = nullptr;
    void* transform = nullptr;
    ~State()
    {
        // math is set before transform is opened, so a transform to close implies a table to close
        // it with.
        if (transform)
            math->closeTransform(transform);
    }
};

PositionCrs::PositionCrs() = default;
PositionCrs::~PositionCrs() = default;

bool PositionCrs::open(const QString& crs, QString& error, const QString& target)
{
    m_state = std::make_unique<State>();
    m_state->math = LoadStreetMath(error);
    if (!m_state->math) {
        m_state.reset();
        return false;
    }
    const QByteArray from = crs.trimmed().toUtf8(), to = target.toUtf8();
    m_state->transform =
        from.isEmpty() ? nullptr : m_state->math->openTransform(from.constData(), to.constData());
    if (!m_state->transform) {
        error = QStringLiteral("%1 is not a coordinate system PROJ knows").arg(crs);
        m_state.reset();
        return false;
    }
    return true;
}

bool PositionCrs::toLonLat(StreetPoint& p) const
{
    return !m_state || m_state->math->transform(m_state->transform, &p.x, &p.y);
}
