#pragma once
// The physics library of the function namespace: the gravitational acceleration.

void RegisterPhysicsFunctions();
