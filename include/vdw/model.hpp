// The whole model: every installed header of vdw::model.
#pragma once

#include "vdw/model/curves.hpp"
#include "vdw/model/derivatives.hpp"
#include "vdw/model/diagram.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/fluid_table.hpp"
#include "vdw/model/helmholtz.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/process.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/real_fluid.hpp"
#include "vdw/model/reference_state.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"
#include "vdw/model/units.hpp"
