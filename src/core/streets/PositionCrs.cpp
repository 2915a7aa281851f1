#include "streets/PositionCrs.h"

#include <proj.h>

#include <cmath>

struct PositionCrs::State {
    PJ_CONTEXT* context = nullptr;
    PJ* transform = nullptr;
    ~State()
    {
        if (transform)
            proj_destroy(transform);
        if (context)
            proj_context_destroy(context);
    }
};

PositionCrs::PositionCrs() = default;
PositionCrs::~PositionCrs() = default;

bool PositionCrs::open(const QString& crs, QString& error, const QString& target)
{
    m_state = std::make_unique<State>();
    m_state->context = proj_context_create();
    proj_log_level(m_state->context, PJ_LOG_NONE);
    const QByteArray from = crs.trimmed().toUtf8(), to = target.toUtf8();
    PJ* raw = from.isEmpty() ? nullptr
                             : proj_create_crs_to_crs(m_state->context, from.constData(),
                                                      to.constData(), nullptr);
    if (raw) {
        m_state->transform = proj_normalize_for_visualization(m_state->context, raw);
        proj_destroy(raw);
    }
    if (!m_state->transform) {
        error = QStringLiteral("%1 is not a coordinate system PROJ knows").arg(crs);
        m_state.reset();
        return false;
    }
    return true;
}

bool PositionCrs::toLonLat(StreetPoint& p) const
{
    if (!m_state)
        return true;
    PJ_COORD c = proj_coord(p.x, p.y, 0, 0);
    c = proj_trans(m_state->transform, PJ_FWD, c);
    if (!std::isfinite(c.xy.x) || !std::isfinite(c.xy.y))
        return false;
    p = {c.xy.x, c.xy.y};
    return true;
}
