#pragma once

#include <QPointF>

namespace Morvide {

// A map of the plane that keeps straight lines and parallels: a drawing group's transform, and the way from a
// drawing's units to points. Its products, inverses and mapped points are computed step for step as Qt's
// QTransform computes them, as the drawings' coordinates always were, so that they stay the same to the last bit;
// translations and scalings take Qt's shorter ways, and a transform counts as one by Qt's tolerance.
class AffineTransform
{
public:
    AffineTransform() = default;
    // x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy, as SVG's matrix(m11 m12 m21 m22 dx dy).
    AffineTransform(double m11, double m12, double m21, double m22, double dx, double dy);
    static AffineTransform translation(double dx, double dy);
    static AffineTransform scaling(double sx, double sy);
    // Turned by degrees, clockwise with y down.
    static AffineTransform rotation(double degrees);

    QPointF map(QPointF point) const;
    // This transform, then next.
    AffineTransform operator*(const AffineTransform &next) const;
    bool operator==(const AffineTransform &other) const;
    double determinant() const;
    bool isInvertible() const;
    // The identity where there is no inverse.
    AffineTransform inverted() const;

private:
    // In the order of their generality: a product is of the more general kind of its two factors.
    enum class Kind { Identity, Translation, Scaling, General };
    // The simplest kind, no more general than kind, that the values make within Qt's tolerance.
    Kind kindAtMost(Kind kind) const;
    static AffineTransform withKind(AffineTransform transform, Kind kind);

    Kind m_kind = Kind::Identity;
    double m11 = 1, m12 = 0, m13 = 0;
    double m21 = 0, m22 = 1, m23 = 0;
    double dx = 0, dy = 0, m33 = 1;
};

} // namespace Morvide
