#include "Widgets.h"

#include <utility>

TControl::TControl(TComponent* owner, ImplPointer impl)
    : TComponent(owner), impl_(std::move(impl)) {}

TControl::~TControl() = default;
