// A module that stands for the rendering plug-in in the driver's folder: the
// tests load it from there and make it the plug-in's own module
// (ghInstance), so that the workflow loader finds its libraries beside it.
extern "C" __attribute__((visibility("default"))) int WorkflowTestPluginStandIn() { return 1; }
