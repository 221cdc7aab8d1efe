// Under node the replay tool reads the environment it was started with (BRINDLEMOOR_ROOT, say),
// as the native tool does; a WebAssembly program otherwise sees only a few made-up variables.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
    Object.assign(ENV, process.env);
});
