// Keeps the browser on the cores this test was given. Chromium's software renderer pins its
// worker threads to the first N cores of the machine, N being how many cores the process may
// use: under `taskset -c 2-14` they run on cores 0-12, outside the set (and on the cores a
// timing run beside it has to itself). This puts every thread of the processes this one started
// back on its own cores, at once and then every second (the renderer starts its threads late).
import { readFileSync, readdirSync } from 'node:fs';
import { execFileSync } from 'node:child_process';

function allowedCores(statusFile) {
  const match = /Cpus_allowed_list:\s*(\S+)/.exec(readFileSync(statusFile, 'utf8'));
  return match ? match[1] : null;
}

// The process rootPid and every process below it.
function processTree(rootPid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // The process has ended meanwhile.
    }
  }
  const tree = new Set([rootPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (tree.has(parent) && !tree.has(pid)) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  return tree;
}

// Returns the function that stops it. Does nothing where /proc or taskset is missing.
export function keepOnOurCores(rootPid = process.pid) {
  let ours = null;
  try {
    ours = allowedCores('/proc/self/status');
  } catch {
    ours = null;
  }
  if (!ours || !rootPid) return () => {};
  const strays = (pid) => {
    try {
      return readdirSync(`/proc/${pid}/task`).some((task) => allowedCores(`/proc/${pid}/task/${task}/status`) !== ours);
    } catch {
      return false;
    }
  };
  const bringBack = () => {
    for (const pid of processTree(rootPid)) {
      if (!strays(pid)) continue;
      try {
        execFileSync('taskset', ['--all-tasks', '--pid', '--cpu-list', ours, String(pid)], { stdio: 'ignore' });
      } catch {
        // Ended meanwhile, or no taskset here.
      }
    }
  };
  bringBack();
  const timer = setInterval(bringBack, 1000);
  timer.unref();
  return () => clearInterval(timer);
}
