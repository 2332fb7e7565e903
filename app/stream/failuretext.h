#pragma once
// Why a device could not be opened or was lost, worded for the user.
#include "link/linkfailure.h"

#include <QString>

// One or two lines: the node or address and the reason; for a node the user
// may not open, the hint to join the group that owns it.
QString FailureText(const LinkFailure& failure);
// The same without the node or address, for where it is named already.
QString FailureReasonText(const LinkFailure& failure);
