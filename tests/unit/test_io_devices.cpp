// Device commands of the run-time library in gpsim on mid-range chips:
// LCDOUT/LCDIN against the HD44780 model, I2C, SHIFTOUT/SHIFTIN and 1-Wire
// against gpsim's own device models, X-10 frames (the models and the checks
// are in test_io_devices_models.h, shared with the PIC18 tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sim_io.h"
#include "unit/test_io_devices_models.h"

namespace {

class LcdOut : public ::testing::TestWithParam<LcdCase> {};

TEST_P(LcdOut, DisplayShowsExpectedLines) { CheckLcdOut(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Wirings, LcdOut,
    ::testing::Values(
        LcdCase{"Bus4High2Lines877A", "16F877A", 4, {'b', 4, 4, {'b', 2}, {'b', 3}}, 2, kLcdText,
                {"Jello", "World***ABABxy"}},
        LcdCase{"Bus8FourLines877A20MHz", "16F877A", 20, {'d', 0, 8, {'c', 0}, {'c', 1}}, 4, kLcdFourLines,
                {"One", "two", "three", "fourabc"}, 400000},
        LcdCase{"Bus4LowOneLine628A", "16F628A", 4, {'a', 0, 4, {'b', 4}, {'b', 5}}, 1, kLcdOneLine,
                {"One linE"}},
        LcdCase{"Bus4High84A10MHz", "16F84A", 10, {'b', 4, 4, {'a', 0}, {'a', 1}}, 2, kLcdText,
                {"Jello", "World***ABABxy"}, 300000},
        LcdCase{"NumbersBus4Low88At8MHz", "16F88", 8, {'b', 0, 4, {'a', 2}, {'a', 3}}, 4, kLcdNumbers,
                {"N:1234 34 7 -56", "04D2 $0A 0101 -$38", "-38 %111 #7--ok", "4D2 111 00007"}, 250000},
        LcdCase{"NumbersBus8At877A", "16F877A", 12, {'d', 0, 8, {'e', 0}, {'e', 1}}, 4, kLcdNumbers,
                {"N:1234 34 7 -56", "04D2 $0A 0101 -$38", "-38 %111 #7--ok", "4D2 111 00007"}, 600000}),
    [](const ::testing::TestParamInfo<LcdCase>& i) { return std::string(i.param.pszName); });

TEST(LcdIn, ReadsThroughRwAndMovesTheAddress) { CheckLcdIn("16F877A"); }

TEST(DeviceModels, ShiftI2cOneWire) { CheckDeviceModels("16F877A"); }

TEST(DeviceModels, ShiftClockIdlingHigh) { CheckShiftClockIdlingHigh("16F877A"); }

TEST(DeviceModels, I2cWaitsWhileTheClockIsHeldLow) { CheckI2cClockStretching("16F877A"); }

class OneWireTiming : public ::testing::TestWithParam<int> {};

TEST_P(OneWireTiming, SlotsMeetTheDataSheet) { CheckOneWireTiming("16F877A", GetParam()); }

INSTANTIATE_TEST_SUITE_P(Clocks, OneWireTiming, ::testing::Values(4, 20));

// The smallest chip at 10 MHz: the 595's stages read back through its
// serial output, an EEPROM byte written and read on PORTA, a 1-Wire ROM
// family code.
TEST(DeviceModels, ShiftI2cOneWireOn16F84A) {
  SimRequest req;
  req.sChip = "16F84A";
  req.sSource = Define("OSC", "10") + R"(
s VAR BYTE
a VAR WORD
e VAR BYTE
fam VAR BYTE
SHIFTOUT PORTB.0, PORTB.1, MSBFIRST, [$C2]
SHIFTIN PORTB.7, PORTB.1, MSBPRE, [s]
a = $0010
I2CWRITE PORTA.0, PORTA.1, $A0, a, [$5A]
PAUSE 6
I2CREAD PORTA.0, PORTA.1, $A0, a, [e]
OWOUT PORTA.2, 1, [$33]
OWIN PORTA.2, 0, [fam]
END
)";
  req.nCycles = 300000;
  req.extra = Wiring({"module load ttl595 sr", "module load e24xx256 ee", "module load ds18b20 ow",
                      "module load pullup pu1", "module load pulldown pd1", "module load pullup pu2",
                      "module load pullup pu3", "module load pullup pu4"},
                     {{{"portb0", "sr.Ds"}}, {{"portb1", "sr.SCK"}}, {{"portb7", "sr.Qs"}},
                      {{"sr.MR", "pu1.pin"}}, {{"sr.OE", "pd1.pin"}}, {{"porta0", "ee.SDA", "pu2.pin"}},
                      {{"porta1", "ee.SCL", "pu3.pin"}}, {{"porta2", "ow.pin", "pu4.pin"}}});
  req.extra.push_back(Frequency(10));
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(res.Var("_s"), 0xC2);
  EXPECT_EQ(res.Var("_e"), 0x5A);
  EXPECT_EQ(res.Var("_fam"), 0x10);
}

// ------------------------------------------------------------ thermometer
class Thermometer : public ::testing::TestWithParam<ThermoCase> {};

TEST_P(Thermometer, ShowsAndLogsTemperatures) { CheckThermometer(GetParam()); }

// gpsim 0.31's sensor sends a negative temperature half a degree higher
// than set (-55 gives $FF93, -54.5 degrees): the expected lines follow the
// words it sends.  The thermometer (formatting, LCD, 1-Wire, I2C) is about
// 1.4K words, beyond the 16F84A's 1K.
INSTANTIATE_TEST_SUITE_P(
    Chips, Thermometer,
    ::testing::Values(ThermoCase{"16F877A", 4, "21.5", "-10.5", "A21.5C B-10.0C", 0x002B, 0xFFEC, "portc2"},
                      ThermoCase{"16F628A", 20, "0", "85", "A0.0C B85.0C", 0x0000, 0x00AA},
                      ThermoCase{"16F88", 8, "100", "-55", "A100.0C B-54.5C", 0x00C8, 0xFF93}),
    [](const ::testing::TestParamInfo<ThermoCase>& i) { return std::string(i.param.pszChip); });

// -------------------------------------------------------------------- X-10
TEST(X10, XoutSendsFramesAtZeroCrossings) { CheckXout("16F877A"); }

TEST(X10, XinReadsFramesAndTimesOut) { CheckXin("16F877A"); }

}  // namespace
