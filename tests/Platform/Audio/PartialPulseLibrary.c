/* A stand-in for libpulse that has the first function the audio output
   looks up and none of the others. */
int pa_context_connect(void) {
    return -1;
}
