// The expression calculator: operators applied strictly left to right to a
// running value, no precedence, no parentheses.
#include <string>

#include "monitor/monitor.h"
#include "utilities/hex.h"
#include "utilities/log.h"

// Keeps a running value in cpu_MonitorParam2 and applies one arithmetic or bitwise operator to it
// at a time. An operator character first finishes the operation still pending in
// cpu_MonitorOperator, using the number typed since, and then becomes the pending one itself. In
// "2+3*4" the plus stores 2, and the star computes 5 and waits for the 4.
int64_t cpu_MonitorOperation(int64_t value, int op, int64_t operand) {
  // Signed overflow is undefined in C++, so sums, differences and products are formed unsigned and
  // wrap modulo 2^64.
  uint64_t v = static_cast<uint64_t>(value), m = static_cast<uint64_t>(operand);
  switch (op) {
    case '+': return static_cast<int64_t>(v + m);
    case '-': return static_cast<int64_t>(v - m);
    case '*': return static_cast<int64_t>(v * m);
    case '/':
      if (operand == 0) return 0;
      if (operand == -1) return static_cast<int64_t>(0 - v);  // INT64_MIN / -1 wraps
      return value / operand;
    case '%':
      if (operand == 0) return value;
      // INT64_MIN % -1 would overflow like the division, and the remainder by -1 is 0 anyway.
      if (operand == -1) return 0;
      return value % operand;
    case '&': return static_cast<int64_t>(v & m);
    case '|': return static_cast<int64_t>(v | m);
    case '^': return static_cast<int64_t>(v ^ m);
    default: return value;
  }
}

void cpu_MonitorCalc() {
  if (!cpu_MonitorHasParam1) {
    // With no number typed, the current address becomes the running value, so "+10" counts from
    // there.
    cpu_MonitorParam2 = cpu_MonitorAdr;
    cpu_MonitorHasParam2 = true;
  } else if (cpu_MonitorHasParam2) {
    std::string line = std::string(1, static_cast<char>(cpu_MonitorOperator ? cpu_MonitorOperator : ' ')) +
                       " $" + hexstringmin(cpu_MonitorParam2) + " = ";
    cpu_MonitorParam2 = cpu_MonitorOperation(cpu_MonitorParam2, cpu_MonitorOperator, cpu_MonitorParam1);
    logline("cpu_MonitorCalc", line + std::to_string(cpu_MonitorParam1));
  } else {
    cpu_MonitorParam2 = cpu_MonitorParam1;
    cpu_MonitorHasParam2 = true;
  }
  logline("cpu_MonitorCalc", "Operator " + std::to_string(cpu_MonitorChar) + " = $" + hexstringmin(cpu_MonitorParam2));
  // Replaced only now, because the calculation above still needs the previous operator.
  cpu_MonitorOperator = cpu_MonitorChar;
  cpu_MonitorParam1 = -1;
  cpu_MonitorHasParam1 = false;
  cpu_MonitorDigits = 0;
  cpu_MonitorStoreMode = false;
  cpu_MonitorCalcMode = true;
}
