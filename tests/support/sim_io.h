// Running compiled BASIC programs in gpsim and watching their pins.
//
// SimRun compiles a program with kzlw for a chip, runs it in gpsim for a
// number of instruction cycles and returns what the I/O tests need:
//  - every write to the watched registers, stamped with the instruction
//    cycle ("log w portb" in gpsim; each logged instruction line carries its
//    cycle, the "Wrote:" line below it the register and the value);
//  - the level of a pin over time (SimResult::Pin), rebuilt from the writes
//    to its port latch and its TRIS register: an output pin shows its latch
//    bit, an input pin the level the test says it floats to (a pull-up 1, a
//    pull-down 0);
//  - RAM after the run (gpsim "dump r"), read by variable name (Var).
// Inputs reach the program as stimuli: a pin ("portb0", gpsim's pin name)
// with its level at cycle 0 and a list of (cycle, level) edges, given to
// gpsim as an asynchronous stimulus.  Further gpsim commands (modules and
// their wiring) go in SimRequest::extra and run before the simulation.
// Protocol decoders (UART, LCD, I2C ...) live in the tests and read Pin().
#pragma once

#include <map>
#include <string>
#include <vector>

struct SimEdge {
  long nCycle = 0;   // instruction cycle from the start of the run
  int nLevel = 0;    // 0 or 1
};

struct SimStimulus {
  std::string sPin;             // gpsim pin name, for example "portb0"
  int nInitial = 1;             // level from cycle 0 to the first edge
  std::vector<SimEdge> edges;   // in cycle order
};

struct SimRequest {
  std::string sChip = "16F877A";
  std::string sSource;                  // the BASIC program
  long nCycles = 100000;                // run time in instruction cycles
  std::vector<std::string> watch;       // port or other registers: "portb", "txreg"
  std::vector<SimStimulus> stimuli;
  std::vector<std::string> extra;       // more gpsim commands, before the run
};

struct SimWrite {
  long nCycle = 0;
  int nValue = 0;
};

struct SimResult {
  bool bBuilt = false;                 // a .HEX came out of kzlw
  std::string sLog;                    // compiler messages, .ERR and gpsim output
  std::string sErr;                    // the assembler's .ERR file, when there is one
  std::map<std::string, std::vector<SimWrite>> writes;  // register (lower case) -> writes
  std::map<std::string, int> syms;     // variable name as in the .ASM ("_x") -> address
  std::map<int, int> ram;              // address -> byte after the run

  // Level changes of port pin (port letter 'a'..'e', bit) in cycle order,
  // the first entry at cycle 0.  Needs the port watched (its TRIS register
  // is then watched too).
  std::vector<SimEdge> Pin(char cPort, int nBit, int nFloat = 1) const;
  // Variable value after the run (byte, or word when bWord); -1 when unknown.
  int Var(const std::string& sName, bool bWord = false) const;
};

// gpsim's name for a chip (it models the 16F84A as the p16f84).
std::string SimProcessor(const std::string& sChip);

SimResult SimRun(const SimRequest& req);
