/*
 * Three behaviours that override nothing but TypeName, so they differ only in their type and the
 * name they report.
 */
#pragma once

#include "platform/engine/Behaviour.h"

// Scene markers without behaviour of their own.
class managergame1 : public sky::Behaviour {
public:
    std::string TypeName() const override { return "managergame1"; }
};
class gerenciamenu : public sky::Behaviour {
public:
    std::string TypeName() const override { return "gerenciamenu"; }
};
class comecojogo : public sky::Behaviour {
public:
    std::string TypeName() const override { return "comecojogo"; }
};
