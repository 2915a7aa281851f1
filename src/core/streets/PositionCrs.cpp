#include "streets/PositionCrs.h"

#include "streets/ProjModule.h"

struct PositionCrs::State {
    const ProjModuleTable* module = nullptr;
    ProjTransform* transform = nullptr;
    ~State()
    {
        if (transform)
            module->closeTransform(transform);
    }
};

PositionCrs::PositionCrs() = default;
PositionCrs::~PositionCrs() = default;

bool PositionCrs::open(const QString& crs, QString& error)
{
    QString problem;
    const ProjModuleTable* module = ProjModule(problem);
    if (!module) {
        error = problem;
        return false;
    }
    m_state = std::make_unique<State>();
    m_state->module = module;
    const QByteArray from = crs.trimmed().toUtf8();
    if (!from.isEmpty())
        m_state->transform = module->openTransform(from.constData(), "EPSG:4326");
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
    double x = p.x, y = p.y;
    if (!m_state->module->transform(m_state->transform, x, y))
        return false;
    p = {x, y};
    return true;
}
