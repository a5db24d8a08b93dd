// The actions that reshape the surface of the object: "do triang." (the faces inside the
// triangulation area split into four, the cracks beside them mended) and "do displ." (every
// vertex moved along its normal by the texture's brightness), and the two displacement
// settings that are taken when their buttons fire, "set t. col" and "dsp factor".
#pragma once

#include "shell/shell_context.h"

namespace quorlane {

// "do triang.": the triangulation chain and prepareObject with edges, all or nothing.
void triangulateAction(ShellContext& ctx);
// "do displ.": displaceVertices and prepareObject without edges, all or nothing.
void displaceAction(ShellContext& ctx);
// "set t. col": the key colour for the button's new option.
void setDisplacementColourAction(Workbench& bench);
// "dsp factor": the divisor for the button's new option.
void setDisplacementFactorAction(Workbench& bench);

}  // namespace quorlane
