// Linked (--pre-js) into the web build's programs that run under node on the real file
// system. There /proc/self/exe is node itself; the program is this script, so the folder
// a program finds beside itself (data/, art/, sound/, fonts/) is the one this .js is in.
Module['preRun'] = (Module['preRun'] || []).concat([function() {
  var readlink = FS.readlink;
  FS.readlink = function(path) {
    if (path === '/proc/self/exe') return __filename;
    return readlink.apply(this, arguments);
  };
}]);
