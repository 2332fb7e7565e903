#pragma once
// Why a capture's times file was not used, worded for the user: the file's
// name, the line and what is wrong with it.
#include "link/times_problem.h"

#include <QString>

// Empty for no problem.
QString TimesProblemText(const TimesProblem& problem);
