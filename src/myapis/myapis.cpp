extern "C" int myapis_placeholder() { return 0; }
