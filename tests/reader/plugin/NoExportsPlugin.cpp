// A library in the plug-in's place that lacks the plug-in's exports.
extern "C" __attribute__((visibility("default"))) int SomethingElse() { return 1; }
