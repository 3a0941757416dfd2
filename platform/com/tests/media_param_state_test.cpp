/*
 * Drives a MediaParamState with a single integer parameter through direct values and envelopes.
 * Segments are queued with addEnvelope, updateToTime moves the clock, and getParam then reads the
 * value reached at that time. The first test follows each curve before, inside and after its
 * segment; the second covers refused input, flushing and the parameter's text.
 */
#include "platform/com/media_param_state.h"
#include "platform/com/task_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace lyrovia::com;

namespace {
MediaParamState makeState() {
    ParamInfo p;
    p.type = MPT_INT;
    // Lists each curve that the first test adds as an envelope.
    p.caps = MP_CAPS_CURVE_JUMP | MP_CAPS_CURVE_LINEAR | MP_CAPS_CURVE_SQUARE | MP_CAPS_CURVE_INVSQUARE |
             MP_CAPS_CURVE_SINE;
    p.maxValue = 100;
    std::strcpy(p.label, "Param1");
    std::strcpy(p.unitText, "units");
    return MediaParamState({p});
}
}  // namespace

TEST(MediaParamState, EnvelopeCurvesGiveTheirValuesOverTime) {
    // A quarter of the way from 0 to 100, linear gives 25, square 0.25 * 0.25 = 0.0625 or 6.25,
    // inverse square sqrt(0.25) = 0.5 or 50, and sine (1 - cos(pi / 4)) / 2 or 14.6447. Jump takes
    // the end value at once.
    struct Case {
        CurveType curve;
        float atQuarter;
    } cases[] = {
        {MP_CURVE_JUMP, 100},     {MP_CURVE_LINEAR, 25},     {MP_CURVE_SQUARE, 6.25f},
        {MP_CURVE_INVSQUARE, 50}, {MP_CURVE_SINE, 14.6447f},
    };
    for (const auto& c : cases) {
        // A fresh state per curve, as the clock and the value of the previous round would
        // otherwise carry over.
        MediaParamState state = makeState();
        EnvelopeSegment s{1000, 2000, 0, 100, c.curve, MPF_ENVLP_STANDARD};
        ASSERT_EQ(state.addEnvelope(0, 1, &s), S_OK);
        float v = -1;
        state.updateToTime(500);  // before the segment: the value stays
        state.getParam(0, &v);
        EXPECT_EQ(v, 0) << c.curve;
        state.updateToTime(1250);
        state.getParam(0, &v);
        EXPECT_NEAR(v, c.atQuarter, 0.01) << c.curve;
        state.updateToTime(5000);  // after it: the end value, kept once the segment is gone
        state.getParam(0, &v);
        EXPECT_EQ(v, 100) << c.curve;
        state.updateToTime(6000);
        state.getParam(0, &v);
        EXPECT_EQ(v, 100) << c.curve;
    }
}

TEST(MediaParamState, RefusesWhatTheParameterCannotTake) {
    MediaParamState state = makeState();
    EXPECT_EQ(state.setParam(0, 101), E_INVALIDARG);
    EXPECT_EQ(state.setParam(0, -1), E_INVALIDARG);
    // Index 1 is out of range, since the state has one parameter.
    EXPECT_EQ(state.setParam(1, 5), E_INVALIDARG);
    // This 40 stays the current value through the refused calls below and becomes the start of
    // fromCurrent.
    EXPECT_EQ(state.setParam(0, 40), S_OK);
    EnvelopeSegment backwards{2000, 1000, 0, 1, MP_CURVE_LINEAR, 0};
    EXPECT_EQ(state.addEnvelope(0, 1, &backwards), E_INVALIDARG);
    EnvelopeSegment unknownCurve{0, 1000, 0, 1, CurveType(0x20), 0};
    EXPECT_EQ(state.addEnvelope(0, 1, &unknownCurve), E_INVALIDARG);
    EXPECT_EQ(state.addEnvelope(0, 1, nullptr), E_POINTER);
    EXPECT_EQ(state.setTimeFormat(GUID_NULL, 0), E_INVALIDARG);

    // A segment that starts at the current value, and a flushed one that no longer applies.
    EnvelopeSegment fromCurrent{0, 1000, 0, 80, MP_CURVE_LINEAR, MPF_ENVLP_BEGIN_CURRENTVAL};
    EnvelopeSegment later{3000, 4000, 0, 0, MP_CURVE_JUMP, 0};
    ASSERT_EQ(state.addEnvelope(MPE_ALLPARAMS, 1, &fromCurrent), S_OK);
    ASSERT_EQ(state.addEnvelope(0, 1, &later), S_OK);
    // The flushed span 2500 to 5000 covers later (3000 to 4000) and leaves fromCurrent (0 to 1000)
    // alone.
    ASSERT_EQ(state.flushEnvelope(0, 2500, 5000), S_OK);
    float v = 0;
    state.updateToTime(500);
    state.getParam(0, &v);
    // Halfway from the current 40 to 80 is 60; starting from the segment's own start value 0 would
    // give 40.
    EXPECT_NEAR(v, 60, 0.01);
    state.updateToTime(3500);
    state.getParam(0, &v);
    // Had later survived the flush, its jump to 0 would show here.
    EXPECT_EQ(v, 80);

    char* text = nullptr;
    ASSERT_EQ(state.getText(0, &text), S_OK);
    // The length is given because the text contains null characters: 6 + 1 for the label, 5 + 1
    // for the unit and 1 closing null make 14.
    EXPECT_EQ(std::string(text, 14), std::string("Param1\0units\0\0", 14));
    taskFree(text);
}
