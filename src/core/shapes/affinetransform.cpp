/*
 * Computes affine maps of the plane by the shortest formula that their kind allows. Each transform
 * carries its kind beside its entries; map, operator* and inverted choose their branch by it and
 * ignore the entries that it rules out. The kind must therefore never be simpler than the entries
 * need: the constructor and operator* find it through kindAtMost, the factories for translations
 * and scalings state it, and inverted hands it on.
 */
#include "affinetransform.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Morvide {

AffineTransform::AffineTransform(double m11, double m12, double m21, double m22, double dx, double dy)
    : m11(m11)
    , m12(m12)
    , m21(m21)
    , m22(m22)
    , dx(dx)
    , dy(dy)
{
    m_kind = kindAtMost(Kind::General);
}

// Tests from the most general kind down, each test falling through to the next. With m11 = m22 =
// 2, dx = 5 and no shear, General fails the first test and gives Scaling. qFuzzyIsNull takes a
// double up to 1e-12 in size for zero.
AffineTransform::Kind AffineTransform::kindAtMost(Kind kind) const
{
    if (kind == Kind::General && (!qFuzzyIsNull(m12) || !qFuzzyIsNull(m21)))
        return Kind::General;
    if (kind >= Kind::Scaling && (!qFuzzyIsNull(m11 - 1) || !qFuzzyIsNull(m22 - 1)))
        return Kind::Scaling;
    if (kind >= Kind::Translation && (!qFuzzyIsNull(dx) || !qFuzzyIsNull(dy)))
        return Kind::Translation;
    return Kind::Identity;
}

AffineTransform AffineTransform::translation(double dx, double dy)
{
    // Qt takes these for what they were made as, without its tolerance.
    return withKind({ 1, 0, 0, 1, dx, dy }, dx == 0 && dy == 0 ? Kind::Identity : Kind::Translation);
}

AffineTransform AffineTransform::scaling(double sx, double sy)
{
    return withKind({ sx, 0, 0, sy, 0, 0 }, sx == 1 && sy == 1 ? Kind::Identity : Kind::Scaling);
}

AffineTransform AffineTransform::withKind(AffineTransform transform, Kind kind)
{
    // Replaces the kind that the constructor found by tolerance: a shift of 1e-13 stays a
    // Translation here, where the constructor alone would make it Identity.
    transform.m_kind = kind;
    return transform;
}

AffineTransform AffineTransform::rotation(double degrees)
{
    if (degrees == 0)
        return {};
    // Quarter and half turns are exact.
    double sine = 0;
    // std::cos of a quarter turn in radians gives about 6e-17 instead of 0, hence the fixed
    // values. For 90 degrees the result maps (1, 0) to (0, 1).
    double cosine = 0;
    if (degrees == 90 || degrees == -270)
        sine = 1;
    else if (degrees == 270 || degrees == -90)
        sine = -1;
    else if (degrees == 180)
        cosine = -1;
    else {
        const double radians = 0.017453292519943295769 * degrees;
        sine = std::sin(radians);
        cosine = std::cos(radians);
    }
    return { cosine, sine, -sine, cosine, 0, 0 };
}

QPointF AffineTransform::map(QPointF point) const
{
    const double x = point.x();
    const double y = point.y();
    switch (m_kind) {
    case Kind::Identity:
        return point;
    case Kind::Translation:
        return { x + dx, y + dy };
    case Kind::Scaling:
        // A scaling may carry a shift as well, added after the factors.
        return { m11 * x + dx, m22 * y + dy };
    case Kind::General:
        break;
    }
    return { m11 * x + m21 * y + dx, m12 * x + m22 * y + dy };
}

AffineTransform AffineTransform::operator*(const AffineTransform &next) const
{
    // Returning the other factor untouched keeps its entries and its kind free of rounding.
    if (next.m_kind == Kind::Identity)
        return *this;
    if (m_kind == Kind::Identity)
        return next;
    AffineTransform product;
    // The more general factor decides which entries can differ from the identity's; the rest keep
    // their defaults.
    const Kind kind = std::max(m_kind, next.m_kind);
    switch (kind) {
    case Kind::Identity:
        break;
    case Kind::Translation:
        product.dx = dx + next.dx;
        product.dy = dy + next.dy;
        break;
    case Kind::Scaling:
        product.m11 = m11 * next.m11;
        product.m22 = m22 * next.m22;
        // The first shift is scaled by the next transform. A translation by 10, then a scaling by
        // 2, gives dx = 10 * 2 + 0 = 20, so x = 1 goes to 2 * 1 + 20 = 22, the same as (1 + 10) *
        // 2.
        product.dx = dx * next.m11 + next.dx;
        product.dy = dy * next.m22 + next.dy;
        break;
    case Kind::General:
        product.m11 = m11 * next.m11 + m12 * next.m21;
        product.m12 = m11 * next.m12 + m12 * next.m22;
        product.m21 = m21 * next.m11 + m22 * next.m21;
        product.m22 = m21 * next.m12 + m22 * next.m22;
        product.dx = dx * next.m11 + dy * next.m21 + next.dx;
        product.dy = dx * next.m12 + dy * next.m22 + next.dy;
        break;
    }
    // A product may be simpler than its factors: a translation and its inverse make none.
    product.m_kind = product.kindAtMost(kind);
    return product;
}

bool AffineTransform::operator==(const AffineTransform &other) const
{
    // Compares the entries exactly, without tolerance, and leaves the kind out.
    return m11 == other.m11 && m12 == other.m12 && m13 == other.m13 && m21 == other.m21 && m22 == other.m22
        && m23 == other.m23 && dx == other.dx && dy == other.dy && m33 == other.m33;
}

double AffineTransform::determinant() const
{
    // With m13 = m23 = 0 and m33 = 1 this comes down to m11 * m22 - m21 * m12.
    return m11 * (m33 * m22 - dy * m23) - m21 * (m33 * m12 - dy * m13) + dx * (m23 * m12 - m22 * m13);
}

bool AffineTransform::isInvertible() const
{
    return !qFuzzyIsNull(determinant());
}

AffineTransform AffineTransform::inverted() const
{
    AffineTransform inverse;
    switch (m_kind) {
    case Kind::Identity:
        return inverse;
    case Kind::Translation:
        inverse.dx = -dx;
        inverse.dy = -dy;
        break;
    case Kind::Scaling:
        // Each factor is tested by itself, since each is divided by. The early return leaves the
        // identity.
        if (qFuzzyIsNull(m11) || qFuzzyIsNull(m22))
            return inverse;
        inverse.m11 = 1. / m11;
        inverse.m22 = 1. / m22;
        // Undoes the shift in scaled units: for a factor of 2 and a shift of 10 this gives 0.5 and
        // -5, so 16 goes back to 3.
        inverse.dx = -dx * inverse.m11;
        inverse.dy = -dy * inverse.m22;
        break;
    case Kind::General: {
        const double det = determinant();
        if (qFuzzyIsNull(det))
            return inverse;
        // The adjugate, then each entry times the determinant's reciprocal.
        const double reciprocal = 1 / det;
        inverse.m11 = (m22 * m33 - m23 * dy) * reciprocal;
        inverse.m12 = (m13 * dy - m12 * m33) * reciprocal;
        inverse.m13 = (m12 * m23 - m13 * m22) * reciprocal;
        inverse.m21 = (m23 * dx - m21 * m33) * reciprocal;
        inverse.m22 = (m11 * m33 - m13 * dx) * reciprocal;
        inverse.m23 = (m13 * m21 - m11 * m23) * reciprocal;
        inverse.dx = (m21 * dy - m22 * dx) * reciprocal;
        inverse.dy = (m12 * dx - m11 * dy) * reciprocal;
        // The determinant times its own reciprocal, which rounding can leave just beside 1. The
        // comparison and determinant() both read it.
        inverse.m33 = (m11 * m22 - m12 * m21) * reciprocal;
        break;
    }
    }
    inverse.m_kind = m_kind;
    return inverse;
}

} // namespace Morvide
