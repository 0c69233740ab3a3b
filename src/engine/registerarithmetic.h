#pragma once
// The arithmetic on register texts both script dialects share: a register
// that holds no number counts as 0, and whole results wrap around at 32 bits
// as the arithmetic of game scripts always has.
#include <cstdint>
#include <random>
#include <string>

namespace corvant {

enum class RegisterOp { Add, Sub, Mul, Div, Random };

// cell := cell op operand. Random adds a draw from 0..operand (operand..0
// for a negative operand); Div truncates toward zero. A division by zero
// fails the run, naming register `n`.
void applyRegisterOp(std::string& cell, RegisterOp op, int32_t operand, std::mt19937& random, int n);
// cell := cell + delta.
void stepRegister(std::string& cell, int delta);
// cell := cell / divisor as a decimal number; a divisor of 0 fails the run,
// naming register `n`.
void divideRegisterDecimally(std::string& cell, double divisor, int n);

}  // namespace corvant
