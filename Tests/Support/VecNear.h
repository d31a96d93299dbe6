#pragma once
// Compares a Vec3 with its expected components, each within tol.

#include "Core/Basics/Vector.h"

#include <gtest/gtest.h>

#define EXPECT_VEC_NEAR(v, ex, ey, ez, tol)          \
    do {                                             \
        const Vec3 actual_ = (v);                    \
        EXPECT_NEAR(actual_.x, (ex), (tol)) << "x"; \
        EXPECT_NEAR(actual_.y, (ey), (tol)) << "y"; \
        EXPECT_NEAR(actual_.z, (ez), (tol)) << "z"; \
    } while (0)
