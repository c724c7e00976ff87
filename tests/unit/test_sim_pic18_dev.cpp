// The device family of the KZLPIC18 library in gpsim: the programs, device
// models and checks of the mid-range device tests (test_io_devices_models.h)
// run on the 18F452.
#include <gtest/gtest.h>

#include <string>

#include "support/sim_io.h"
#include "unit/test_io_devices_models.h"

namespace {

const char* const kChip = "18F452";

// LCDOUT on a 4-bit bus (PORTB's high half) at 4 MHz and the formatted
// numbers on an 8-bit bus (PORTD, RS and E on PORTE) at 20 MHz; LCDIN
// through the RW pin.
TEST(Pic18Lcd, OutOnBothBusesAndIn) {
  CheckLcdOut(LcdCase{"Bus4High", kChip, 4, {'b', 4, 4, {'b', 2}, {'b', 3}}, 2, kLcdText,
                      {"Jello", "World***ABABxy"}});
  CheckLcdOut(LcdCase{"NumbersBus8", kChip, 20, {'d', 0, 8, {'e', 0}, {'e', 1}}, 4, kLcdNumbers,
                      {"N:1234 34 7 -56", "04D2 $0A 0101 -$38", "-38 %111 #7--ok", "4D2 111 00007"}, 600000});
  CheckLcdIn(kChip);
}

// SHIFTOUT/SHIFTIN (74HC595/165), I2C (two EEPROMs, a missing device),
// 1-Wire (DS18B20, a bus without a device).
TEST(Pic18Devices, ShiftI2cOneWire) { CheckDeviceModels(kChip); }

// SHIFT_IDLEHIGH with SHIFT_PAUSEUS; I2C waiting while a slave holds SCL.
TEST(Pic18Devices, ShiftClockIdlingHighAndI2cClockHeldLow) {
  CheckShiftClockIdlingHigh(kChip);
  CheckI2cClockStretching(kChip);
}

// The 1-Wire slots and reset pulses within the data sheet's times at 4 and
// 20 MHz (the counted waits keep the 14-bit core's cycles).
TEST(Pic18Devices, OneWireSlotsAt4And20MHz) {
  for (int nOsc : {4, 20}) {
    SCOPED_TRACE("OSC " + std::to_string(nOsc));
    CheckOneWireTiming(kChip, nOsc);
  }
}

// Two sensors (one on pin number 10, PORTC.2), the LCD and the EEPROM log.
TEST(Pic18Devices, Thermometer) {
  CheckThermometer(ThermoCase{kChip, 20, "21.5", "-10.5", "A21.5C B-10.0C", 0x002B, 0xFFEC, "portc2"});
}

// XOUT frames at the zero crossings; XIN frames, a unit code and a timeout.
TEST(Pic18X10, OutAndIn) {
  CheckXout(kChip);
  CheckXin(kChip);
}

// The 18F97J94's PORTK lies away from the other ports (its TRIS register
// is not 18 bytes above it): a device pin or an LCD there stops the
// assembly with an error.
TEST(Pic18Devices, PinsBeyondPortJAreAssemblyErrors) {
  struct Case {
    const char* pszSource;
    const char* pszError;
  };
  const Case cases[] = {
      {"SHIFTOUT PORTK.0, PORTB.1, 0, [1]\nEND\n", "device commands take pins of a port register"},
      {"DEFINE LCD_DREG PORTK\nLCDOUT \"x\"\nEND\n", "LCD pins must lie on PORTA to PORTJ"},
  };
  for (const Case& c : cases) {
    SimRequest req;
    req.sChip = "18F97J94";
    req.sSource = c.pszSource;
    SimResult res = SimRun(req);
    EXPECT_FALSE(res.bBuilt) << c.pszSource;
    EXPECT_NE(res.sErr.find(c.pszError), std::string::npos) << res.sLog;
  }
}

}  // namespace
