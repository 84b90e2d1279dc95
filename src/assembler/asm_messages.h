// The assembler's messages, exactly as the user reads them ("adressing" with one "d").
#pragma once

namespace asm_msg {
inline constexpr const char* UnknownMnemonic = "*** Unknown mnemonic";
// Returned for a line that begins with "FP" when none of the longer table texts matched first.
inline constexpr const char* UnknownFloatingPoint = "*** Unknown floating point mnemonic";
// Returned when an alias that doubles its single operand is given text that already has a comma.
inline constexpr const char* TooMuchParameter = "*** too much parameter";
inline constexpr const char* IllegalDisplacement = "*** illegal adressing-mode for displacement";
// Tested only when two registers are given; a lone register is checked as the frame register.
inline constexpr const char* IllegalStackRegister = "*** illegal stack-register";
inline constexpr const char* IllegalFrameRegister = "*** illegal frame-register";
inline constexpr const char* MissingSecond = "*** missing second argument";
inline constexpr const char* MissingThird = "*** missing third argument";
inline constexpr const char* IllegalLength = "*** illegal argument length";
// Also the answer when a parser throws, since cpu68_Assemble turns the exception into this
// message.
inline constexpr const char* IllegalParameter = "*** illegal adressing-mode for parameter";
inline constexpr const char* IllegalParameter1 = "*** illegal adressing-mode for parameter 1";
// Also covers the memory operand after a register list, which is the second one as typed.
inline constexpr const char* IllegalParameter2 = "*** illegal adressing-mode for parameter 2";
inline constexpr const char* IllegalParameter3 = "*** illegal adressing-mode for parameter 3";
inline constexpr const char* IllegalRegisterList = "*** illegal adressing-mode for register-list";
inline constexpr const char* IllegalFPRegisterList = "*** illegal adressing-mode for floating point register-list";
inline constexpr const char* IllegalDestination = "*** illegal adressing-mode for destination";
inline constexpr const char* IllegalBranchCondition = "*** illegal condition for branch";
inline constexpr const char* IllegalCondition = "*** illegal condition";
inline constexpr const char* IllegalRegister = "*** illegal register";
// Covers both a target that is not hexadecimal and one that no permitted size can reach.
inline constexpr const char* IllegalBranchAddress = "*** illegal address for branch";
inline constexpr const char* HashExpected = "*** '#' expected";
inline constexpr const char* IllegalConstant = "*** illegal constant";
// Left open at the end because cpu68_AsmConstant appends the command's largest value.
inline constexpr const char* ConstantRange = "*** constant must be in range from 0...";
}  // namespace asm_msg
