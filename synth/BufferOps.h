#pragma once

// Float buffer operations of mixing and effects, vectorised; results equal the scalar loops.

void addBuffer(float* dst, const float* src, int count);                   // dst += src
void addScaledBuffer(float* dst, const float* src, int count, float gain); // dst += src * gain
void scaleBuffer(float* dst, const float* src, int count, float gain);     // dst = src * gain
// Limits to [-1, 1]; a NaN becomes silence so that it cannot reach the host.
void clipBuffer(float* buffer, int count);
bool isSilent(const float* buffer, int count);                   // every sample is +-0
bool isBelowLevel(const float* buffer, int count, float level); // every |x| < level
