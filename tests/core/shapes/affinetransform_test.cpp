/*
 * Builds the same transform through AffineTransform and through QTransform and requires the two to
 * agree bit for bit when mapping points and taking determinants. A seeded generator makes the
 * pairs, their inverses are added, and random products of them go through the same comparison.
 * Each pair carries a recipe in words, which a failure prints. A second test, without Qt's
 * transform, pins down what inverting a flat transform gives.
 */
#include "affinetransform.h"

#include <QTransform>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

using namespace Morvide;

namespace {

// One transform made alike both ways: ours, and Qt's, which the drawings' coordinates were computed with before.
struct Alike
{
    AffineTransform ours;
    QTransform qt;
    std::string recipe;
};

// Values as drawings give them, with the edges of Qt's shortcuts: zeros of both signs, ones, and values just
// within and beyond Qt's tolerance for zero.
constexpr double Values[] = { 0.0, -0.0, 1.0, -1.0, 0.1, -0.1, 0.75, 2.5, -3.2, 1e-13, -1e-13, 1e-11, 1 + 1e-13, 595.28,
    -841.89, 0.352777778, 1e-7, 33.333333333333336 };

// Comparing bits tells 0.0 from -0.0, which == calls equal, and lets a NaN match an identical NaN.
std::uint64_t bitsOf(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

void expectSameBits(const Alike &t)
{
    SCOPED_TRACE(t.recipe);
    const QPointF points[]
        = { { 0, 0 }, { -0.0, -0.0 }, { 1, 1 }, { -12.5, 7.25 }, { 1234.5678, -0.001 }, { 1e6, 3e-5 } };
    for (const QPointF point : points) {
        const QPointF ours = t.ours.map(point);
        const QPointF qt = t.qt.map(point);
        EXPECT_EQ(bitsOf(ours.x()), bitsOf(qt.x())) << point.x() << ',' << point.y();
        EXPECT_EQ(bitsOf(ours.y()), bitsOf(qt.y())) << point.x() << ',' << point.y();
    }
    EXPECT_EQ(bitsOf(t.ours.determinant()), bitsOf(t.qt.determinant()));
    EXPECT_EQ(t.ours.isInvertible(), t.qt.isInvertible());
}

// Gives 1 identity, 11 rotations and 4 transforms for each count, so a count of 60 makes 252
// pairs.
std::vector<Alike> madeAlike(std::mt19937 &random, int count)
{
    std::uniform_int_distribution<size_t> pick(0, std::size(Values) - 1);
    const auto value = [&] { return Values[pick(random)]; };
    std::vector<Alike> made { { {}, {}, "identity" } };
    for (const double degrees : { 0.0, 90.0, -90.0, 180.0, -180.0, 270.0, -270.0, 360.0, 30.0, 45.0, -12.5 })
        made.push_back(
            { AffineTransform::rotation(degrees), QTransform().rotate(degrees), "rotate " + std::to_string(degrees) });
    for (int i = 0; i < count; ++i) {
        // Separate declarators are evaluated left to right, so the draws keep a fixed order for a
        // given seed.
        const double a = value(), b = value(), c = value(), d = value(), e = value(), f = value();
        // std::to_string keeps six decimals, so 1e-13 reads as 0.000000 in a recipe.
        const std::string numbers = std::to_string(a) + ',' + std::to_string(b);
        made.push_back({ AffineTransform::translation(a, b), QTransform::fromTranslate(a, b), "translate " + numbers });
        made.push_back({ AffineTransform::scaling(a, b), QTransform::fromScale(a, b), "scale " + numbers });
        made.push_back({ AffineTransform(a, b, c, d, e, f), QTransform(a, b, c, d, e, f),
            "matrix " + numbers + ',' + std::to_string(c) + ',' + std::to_string(d) + ',' + std::to_string(e) + ','
                + std::to_string(f) });
        // Two of the 18 values are zeros, so b and c are both zero in only about 1 of 81 full
        // matrices; diagonal ones are therefore made on purpose.
        made.push_back({ AffineTransform(a, 0, 0, b, c, d), QTransform(a, 0, 0, b, c, d),
            "diagonal matrix " + numbers + ',' + std::to_string(c) + ',' + std::to_string(d) });
    }
    return made;
}

} // namespace

TEST(AffineTransform, MapsMultipliesAndInvertsAsQtToTheLastBit)
{
    std::mt19937 random(20261217);
    const std::vector<Alike> made = madeAlike(random, 60);
    // A copy, because the loop below appends to all while it walks made.
    std::vector<Alike> all = made;
    for (const Alike &t : made)
        all.push_back({ t.ours.inverted(), t.qt.inverted(), "inverse of " + t.recipe });
    std::uniform_int_distribution<size_t> pick(0, all.size() - 1);
    for (int i = 0; i < 3000; ++i) {
        // References into all stay valid here since nothing is appended to it any more.
        const Alike &first = all[pick(random)];
        const Alike &second = all[pick(random)];
        const Alike &third = all[pick(random)];
        // The left operand applies first, hence "then" in the recipe.
        const Alike product { first.ours * second.ours, first.qt * second.qt, first.recipe + " then " + second.recipe };
        expectSameBits(product);
        expectSameBits({ product.ours * third.ours, product.qt * third.qt, product.recipe + " then " + third.recipe });
        expectSameBits({ product.ours.inverted(), product.qt.inverted(), "inverse of " + product.recipe });
        // Equality must agree as well, both when the product differs from first and when second
        // leaves it unchanged.
        EXPECT_EQ(product.ours == first.ours, product.qt == first.qt) << product.recipe;
    }
    for (const Alike &t : all)
        expectSameBits(t);
}

TEST(AffineTransform, FlatTransformsHaveNoInverse)
{
    // The determinant is 2 * 2 - 4 * 1 = 0.
    const AffineTransform flat(2, 4, 1, 2, 5, 5); // both axes onto one line
    EXPECT_FALSE(flat.isInvertible());
    // A transform without an inverse gives the identity rather than an error.
    EXPECT_TRUE(flat.inverted() == AffineTransform());
    EXPECT_FALSE(AffineTransform::scaling(0, 3).isInvertible());
    EXPECT_TRUE(AffineTransform::scaling(2, 4).isInvertible());
    EXPECT_EQ(AffineTransform::scaling(2, 4).inverted().map({ 2, 4 }), QPointF(1, 1));
}
